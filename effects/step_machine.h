// The shape every effect program shares: a step counter, a table of what
// each value of the counter does, and a cycle. Each pass of the endless main
// loop performs the one step the counter names, then the counter moves on:
// 0, 1, ..., last, and after last back to restart. The steps before restart
// run once, as set-up; the rest repeat for as long as the program runs.
//
// A program is a struct with
//   Statements fx;           first: the statements it is made of
//   static constexpr Cycle kCycle{last, restart};
//   void step(int n);        what step n does (nothing for a value without an entry)
//   void afterStep(int n);   optional: a rule that runs at the end of every pass;
//                            the pass's own break check follows it at once,
//                            so only its console statements check for themselves
// and its state as members.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/pen.h"

namespace effects {

struct Cycle {
  int last;     // the highest value the step counter takes
  int restart;  // where the counter goes after `last`
};

// The statements the effect programs are made of. Each checks for Ctrl+Break
// first, as these programs do before every statement, and then does its work
// on the console. Every random choice is one pick of the run's generator.
//
// What every statement touches is held here, in members the compiler can
// keep in registers once the statements are inlined into a program's loop:
// kept in the console, each would be read back from memory after every
// break check and every glyph stored, since those might change it as far as
// the compiler knows.
// - The console's pen (the cursor and the colours) and the generator's
//   state, held together as a pc::RunPen (console/pen.h): nothing else draws from the
//   generator while the statements run. The console's own calls give both
//   back wherever anything else may look at them.
// - The pass countdown (see PenConsole::passCountdown).
// The run ends by an exception, and nothing is left to give back then: so
// the statements need no destructor, and the loop they are inlined into has
// no clean-up to run (see pc::RunPen).
class Statements {
 public:
  explicit Statements(pc::Console& con)
      : con_(con), pen_(con_.runPen()), left_(con_.passCountdown()) {}
  // A copy takes over from the original, which gets the copy back before it
  // is used again (see runCycle): two copies never both run statements.
  Statements(const Statements&) = default;
  Statements& operator=(const Statements&) = default;

  void checkBreak() { con_.checkBreak(pen_); }
  // The end of a pass of the program's main loop.
  void endOfPass() { con_.endOfPass(pen_, left_); }
  // The display's service, if passes have ended a batch since the last time:
  // the loop asks at least once every few dozen passes.
  void serve() { con_.serveIfDue(pen_); }

  // One draw of the generator scaled to 0..n-1.
  int pick(int n) {
    pen_.randomState = pc::Random::step(pen_.randomState);
    return pc::Random::scale(pen_.randomState, n);
  }

  void setMode(int mode) {
    checkBreak();
    con_.withPen(pen_, [&] { con_.console().setMode(mode); });
  }
  void clearWindow() {
    checkBreak();
    con_.withPen(pen_, [&] { con_.console().clearWindow(); });
  }
  void setTextSize(int columns, int rows) {
    checkBreak();
    con_.withPen(pen_, [&] { con_.console().setTextSize(columns, rows); });
  }
  void setTextWindow(int top, int bottom) {
    checkBreak();
    con_.withPen(pen_, [&] { con_.console().setTextWindow(top, bottom); });
  }
  void setPalette(int attribute, int colour) {
    checkBreak();
    con_.withPen(pen_, [&] { con_.console().setPalette(attribute, colour); });
  }
  void setColor(int foreground, int background) {
    checkBreak();
    con_.setColor(pen_, foreground, background);
  }
  void locate(int row, int column) {
    checkBreak();
    con_.locate(pen_, row, column);
  }
  // The cursor to row firstRow + pick(rows), column 1 + pick(columns). The
  // row is picked before the column; the picks are made here, in order,
  // because the order in which a call's arguments are worked out is not fixed.
  void locateRandom(int firstRow, int rows, int columns) {
    checkBreak();
    const int row = firstRow + pick(rows);
    const int column = 1 + pick(columns);
    con_.locate(pen_, row, column);
  }
  // Prints the string and ends the line.
  void print(const std::string_view& glyphs) {
    checkBreak();
    con_.printLine(pen_, known(glyphs));
  }
  // Prints glyph number 1 + pick(n) of the string alone and ends the line.
  // A number past the end gives the empty string, so only the line end is
  // printed and the chosen cell keeps what it had.
  void printPicked(const std::string_view& glyphs, int n) {
    checkBreak();
    con_.printLine(pen_, glyphNumber(known(glyphs), 1 + pick(n)));
  }

  // The view again, made from its start and its length. The strings the
  // programs print are constants, and a view made so has the constant's
  // length, known to the compiler, so a print has no loop over the glyphs
  // to run. A plain copy is copied whole, and in the browser build, where
  // the view's two halves fit one 64-bit word, it is one load of that word,
  // which the compiler does not work out from the constant.
  static constexpr std::string_view known(const std::string_view& glyphs) {
    return {glyphs.data(), glyphs.size()};
  }

  // The k-th glyph of a string (1-based), or the empty string past its end.
  // Not substr: its check for a start past the end, ruled out here already,
  // would bring a throw into every loop that prints a picked glyph.
  static constexpr std::string_view glyphNumber(std::string_view glyphs, int k) {
    return k >= 1 && static_cast<size_t>(k) <= glyphs.size()
               ? std::string_view(glyphs.data() + (k - 1), 1)
               : std::string_view{};
  }

 private:
  pc::PenConsole con_;
  pc::RunPen pen_;
  long long left_;
};

// One pass: the step the counter names, the rule after it, the check that
// stands for the counter's own statement, then the pass is counted. Every
// statement of a step checks for the break itself; the check after it makes
// sure an empty step checks too.
template <int N, class Program>
inline void runPass(Program& program) {
  program.step(N);
  if constexpr (requires { program.afterStep(N); }) program.afterStep(N);
  program.fx.checkBreak();
  program.fx.endOfPass();
}

// The passes of steps First, First + 1, ... in order.
template <int First, class Program, int... N>
inline void runPasses(Program& program, std::integer_sequence<int, N...>) {
  (runPass<First + N>(program), ...);
}

// The steps of the cycle, restart to last, counted from restart.
template <class Program>
using CycleSteps =
    std::make_integer_sequence<int, Program::kCycle.last - Program::kCycle.restart + 1>;

#if defined(__EMSCRIPTEN__)
// One turn of the cycle, in the browser build: a function of its own,
// called once a cycle. The browser's engine runs a function in quickly
// compiled code at first and compiles it again, optimised, once it has run
// a while; only a new call runs the optimised code, so a loop that never
// left its function would run the first code for as long as the program
// runs. The turn works on a copy of the program, which it gives back at its
// end (unless the run ends in it, and then nothing looks at the program any
// more): nothing else sees the copy's address, so the compiler keeps its
// state in registers all through the turn. And a turn never gets the
// display served, so asyncify leaves it as it is. (Natively the call and
// the copies would only cost: there the turn stays in the loop.)
template <class Program>
[[gnu::noinline, gnu::flatten]] void runCycle(Program& held) {
  Program program = held;
  runPasses<Program::kCycle.restart>(program, CycleSteps<Program>{});
  held = program;
}
#endif

// A program's whole run: its state, fresh, on this console, then the endless
// main loop. Only the break (or the run's pass limit, checked at the end of
// each pass) leaves it. The counter runs through the same values in the same
// order as a counter variable would, but is written out: the set-up steps
// once, then the cycle for ever, each pass with its step number fixed, so no
// pass has to look up what its step does. Natively all of it is one
// function, so the program's state never has to live in memory for a call
// (Clang's flatten inlines only the calls written here, so the passes are
// run from here). The display is served after the set-up and after each
// cycle, when passes have ended a batch meanwhile.
template <class Program>
[[noreturn, gnu::flatten]] void runSteps(pc::Console& con) {
  constexpr Cycle cycle = Program::kCycle;
  Program program{Statements(con)};
  runPasses<0>(program, std::make_integer_sequence<int, cycle.restart>{});
  program.fx.serve();
  for (;;) {
#if defined(__EMSCRIPTEN__)
    runCycle(program);
#else
    runPasses<cycle.restart>(program, CycleSteps<Program>{});
#endif
    program.fx.serve();
  }
}

}  // namespace effects
