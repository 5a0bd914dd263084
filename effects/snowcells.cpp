// Grey shade snow: dark-grey shade glyphs dropped on random cells of an
// 80 x 50 screen, one step at a time, until Ctrl+Break.
//
// Unlike the other effects it has no step counter: after setting the screen
// size once, every pass of its loop is one whole step (colours, a cell, the
// glyph cascade).
#include "effects/effects.h"
#include "effects/step_machine.h"

namespace effects {

namespace {

// Light shade, medium shade, dark shade, full block.
constexpr std::string_view kShades = "\xB0\xB1\xB2\xDB";

}  // namespace

// One function with all it calls, so the statements' state stays in
// registers (see Statements).
[[gnu::flatten]] void snowcells(pc::Console& con) {
  Statements fx(con);
  // setTextSize leaves an empty screen, so the program never clears it.
  fx.setTextSize(80, 50);
  for (;;) {
    fx.setColor(8, 0);
    fx.checkBreak();
    const float column = static_cast<float>(1 + fx.pick(78));
    fx.checkBreak();
    const float row = static_cast<float>(1 + fx.pick(48));
    fx.locate(pc::toInteger(row), pc::toInteger(column));
    // Each test draws anew, so later glyphs are rarer and a step may print
    // nothing at all.
    for (int test = 1; test <= 4; ++test) {
      fx.checkBreak();
      if (1 + fx.pick(4) == test) {
        fx.print(Statements::glyphNumber(kShades, test));
        break;
      }
    }
    fx.endOfPass();
    fx.serve();
  }
}

}  // namespace effects
