// Warm glow bands on an 80 x 50 screen: white blocks and pale-yellow shades
// low down, orange in the middle, olive-tinted shades higher up and black
// over the top rows, built and rebuilt one random cell at a time. Once every
// 58 cycles a line-feed phase pushes the cursor down and may scroll the
// picture up.
#include "effects/cycle_count.h"
#include "effects/effects.h"
#include "effects/glyph_strings.h"
#include "effects/step_machine.h"

namespace effects {

namespace {

// Code page 437: 176-178 light, medium and dark shade, 219 full block.
using namespace glyphs;
constexpr std::string_view kRisingBlocks = "\xB0\xB1\xB2\xDB\xDB\xDB";

struct Dropvista {
  static constexpr Cycle kCycle{.last = 40, .restart = 8};
  Statements fx;
  CycleCount<56> passCounter{};  // drawing cycles, for the line-feed phase

  void step(int n) {
    switch (n) {
      // Set-up: the screen, then attributes 6, 7, 8 and 1 remapped to pale
      // yellow, pale yellow, orange red and olive.
      case 0:
        return fx.setMode(0);
      case 1:
        return fx.clearWindow();
      case 2:
        return fx.setTextSize(80, 50);
      case 3:
        return fx.setTextWindow(1, 50);
      case 4:
        return fx.setPalette(6, 55);
      case 5:
        return fx.setPalette(7, 55);
      case 6:
        return fx.setPalette(8, 52);
      case 7:
        return fx.setPalette(1, 6);
      // The bands, bottom to top.
      case 8:
        return fx.locateRandom(30, 20, 77);
      case 9:
        return fx.setColor(15, 0);
      case 10:
        return fx.print(kThreeBlocks);
      case 11:
        return fx.locateRandom(31, 13, 79);
      case 12:
        return fx.setColor(14, 6);
      case 13:
        return fx.printPicked(kRising, 5);
      case 14:
        return fx.locateRandom(25, 14, 79);
      case 15:
        return fx.setColor(7, 0);
      case 16:
        fx.print(kBlock);
        return fx.locateRandom(17, 11, 79);
      case 17:
        return fx.setColor(8, 7);
      // The first print always ends its line, so the second glyph lands in
      // column 1 of the row below.
      case 18:
        fx.printPicked(kFalling, 10);
        return fx.printPicked(kRising, 10);
      case 19:
        return fx.locateRandom(10, 11, 79);
      case 20:
        return fx.setColor(8, 0);
      case 21:
        return fx.print(kBlock);
      // Two cursor moves before the print: the first one's picks only
      // advance the generator.
      case 22:
        return fx.locateRandom(6, 10, 79);
      case 23:
        return fx.setColor(8, 1);
      case 24:
        return fx.locateRandom(5, 13, 79);
      case 25:
        return fx.setColor(8, 1);
      case 26:
        return fx.printPicked(kShades, 5);
      case 27:
        return fx.setColor(0, 1);
      case 28:
        return fx.locateRandom(1, 12, 79);
      case 29:
        return fx.locateRandom(1, 17, 79);
      case 30:
        return fx.printPicked(kRisingBlocks, 6);
      case 31:
        return fx.locateRandom(1, 5, 79);
      case 32:
        return fx.setColor(0, 0);
      case 33:
        return fx.print(kBlock);
      case 34:
        fx.checkBreak();
        passCounter.count();
        return;
      default:
        return;  // steps 35-40: empty passes
    }
  }

  // In the cycle whose step 34 brings the counter to 56, every later pass up
  // to step 30 of the next cycle ends with an extra line end; the cycle that
  // brings it to 58 starts the count again.
  void afterStep(int n) {
    if (n >= 31 && n <= 34) return;
    if (passCounter.inPhase()) {
      fx.print({});
    } else if (n >= 38 && passCounter.done()) {
      passCounter.restart();
    }
  }
};

}  // namespace

void dropvista(pc::Console& con) {
  runSteps<Dropvista>(con);
}

}  // namespace effects
