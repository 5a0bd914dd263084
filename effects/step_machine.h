// The shape every effect program shares: a step counter, a table of what
// each value of the counter does, and a cycle. Each pass of the endless main
// loop performs the one step the counter names, then the counter moves on:
// 0, 1, ..., last, and after last back to restart. The steps before restart
// run once, as set-up; the rest repeat for as long as the program runs.
//
// A program is a struct with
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

namespace effects {

struct Cycle {
  int last;     // the highest value the step counter takes
  int restart;  // where the counter goes after `last`
};

// The statements the effect programs are made of. Each checks for Ctrl+Break
// first, as these programs do before every statement, and then does its work
// on the console. Every random choice is one pick of the run's generator.
class Statements {
 public:
  // The run's generator is worked here on a copy of its state, which the
  // compiler can keep in a register: kept in the console, the state would
  // be read back from memory after every break check, since the check's
  // slow path might change it as far as the compiler knows. Nothing else
  // draws from the generator while the statements run, and the state goes
  // back to the console when they end (the run ends by an exception).
  explicit Statements(pc::Console& con)
      : con_(con), random_(con.random()), state_(random_.state()) {}
  Statements(const Statements&) = delete;
  Statements& operator=(const Statements&) = delete;
  ~Statements() { random_.setState(state_); }

  pc::Console& console() { return con_; }
  void checkBreak() { con_.checkBreak(); }

  // One draw of the generator scaled to 0..n-1.
  int pick(int n) {
    state_ = pc::Random::step(state_);
    return pc::Random::scale(state_, n);
  }

  void setMode(int mode) {
    con_.checkBreak();
    con_.setMode(mode);
  }
  void clearWindow() {
    con_.checkBreak();
    con_.clearWindow();
  }
  void setTextSize(int columns, int rows) {
    con_.checkBreak();
    con_.setTextSize(columns, rows);
  }
  void setTextWindow(int top, int bottom) {
    con_.checkBreak();
    con_.setTextWindow(top, bottom);
  }
  void setPalette(int attribute, int colour) {
    con_.checkBreak();
    con_.setPalette(attribute, colour);
  }
  void setColor(int foreground, int background) {
    con_.checkBreak();
    con_.setColor(foreground, background);
  }
  void locate(int row, int column) {
    con_.checkBreak();
    con_.locate(row, column);
  }
  // The cursor to row firstRow + pick(rows), column 1 + pick(columns). The
  // row is picked before the column; the picks are made here, in order,
  // because the order in which a call's arguments are worked out is not fixed.
  void locateRandom(int firstRow, int rows, int columns) {
    con_.checkBreak();
    const int row = firstRow + pick(rows);
    const int column = 1 + pick(columns);
    con_.locate(row, column);
  }
  // Prints the string and ends the line.
  void print(std::string_view glyphs) {
    con_.checkBreak();
    con_.printLine(glyphs);
  }
  // Prints glyph number 1 + pick(n) of the string alone and ends the line.
  // A number past the end gives the empty string, so only the line end is
  // printed and the chosen cell keeps what it had.
  void printPicked(std::string_view glyphs, int n) {
    con_.checkBreak();
    con_.printLine(glyphNumber(glyphs, 1 + pick(n)));
  }

  // The k-th glyph of a string (1-based), or the empty string past its end.
  static constexpr std::string_view glyphNumber(std::string_view glyphs, int k) {
    return k >= 1 && static_cast<size_t>(k) <= glyphs.size()
               ? glyphs.substr(static_cast<size_t>(k - 1), 1)
               : std::string_view{};
  }

 private:
  pc::Console& con_;
  pc::Random& random_;
  uint32_t state_;
};

// One pass: the step the counter names, the rule after it, the check that
// stands for the counter's own statement, then the pass is counted. Every
// statement of a step checks for the break itself; the check after it makes
// sure an empty step checks too.
template <int N, class Program>
inline void runPass(pc::Console& con, Program& program, long long& left) {
  program.step(N);
  if constexpr (requires { program.afterStep(N); }) program.afterStep(N);
  con.checkBreak();
  con.endOfPass(left);
}

// The passes of steps First, First + 1, ... in order.
template <int First, class Program, int... N>
[[gnu::flatten]] inline void runPasses(pc::Console& con, Program& program, long long& left,
                                       std::integer_sequence<int, N...>) {
  (runPass<First + N>(con, program, left), ...);
}

// The endless main loop. Only the break (or the run's pass limit, checked at
// the end of each pass) leaves it. The counter runs through the same values
// in the same order as a counter variable would, but is written out: the
// set-up steps once, then the cycle for ever, each pass with its step
// number fixed, so no pass has to look up what its step does.
template <class Program>
[[noreturn]] void runSteps(pc::Console& con, Program& program) {
  constexpr Cycle cycle = Program::kCycle;
  long long left = con.passCountdown();
  runPasses<0>(con, program, left, std::make_integer_sequence<int, cycle.restart>{});
  for (;;)
    runPasses<cycle.restart>(con, program, left,
                             std::make_integer_sequence<int, cycle.last - cycle.restart + 1>{});
}

// A program's whole run: its state, fresh, on this console, then the loop.
template <class Program>
[[noreturn]] void runSteps(pc::Console& con) {
  Program program{Statements(con)};
  runSteps(con, program);
}

}  // namespace effects
