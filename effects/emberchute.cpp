// Grey and gold glow bands on an 80 x 50 screen in the default colours:
// white blocks and yellow-on-brown shades low down, light grey above them,
// dark grey in the middle and black cells eating into the top rows. Once
// every 58 cycles a line-feed phase pushes the cursor down and may scroll
// the picture up.
#include "effects/cycle_count.h"
#include "effects/effects.h"
#include "effects/glyph_strings.h"
#include "effects/step_machine.h"

namespace effects {

namespace {

using namespace glyphs;

struct Emberchute {
  static constexpr Cycle kCycle{.last = 28, .restart = 3};
  Statements fx;
  CycleCount<52> passCounter{};  // drawing cycles, for the line-feed phase

  void step(int n) {
    switch (n) {
      case 0:
        return fx.setMode(0);
      case 1:
        return fx.clearWindow();
      case 2:
        return fx.setTextSize(80, 50);
      // Every cycle starts here, with the cursor at row 1, column 1.
      case 3:
        return fx.setTextWindow(1, 50);
      // The bands, bottom to top.
      case 4:
        return fx.locateRandom(30, 20, 77);
      case 5:
        return fx.setColor(15, 0);
      case 6:
        return fx.print(kThreeBlocks);
      case 7:
        return fx.locateRandom(31, 13, 79);
      case 8:
        return fx.setColor(14, 6);
      case 9:
        return fx.printPicked(kRising, 5);
      case 10:
        return fx.locateRandom(25, 14, 79);
      case 11:
        return fx.setColor(7, 0);
      case 12:
        fx.print(kBlock);
        return fx.locateRandom(17, 11, 79);
      case 13:
        return fx.setColor(8, 7);
      // The first print always ends its line, so the second glyph lands in
      // column 1 of the row below.
      case 14:
        fx.printPicked(kFalling, 10);
        return fx.printPicked(kRising, 10);
      case 15:
        return fx.locateRandom(10, 11, 79);
      case 16:
        return fx.setColor(8, 0);
      case 17:
        return fx.print(kBlock);
      // Two cursor moves before each print: the first one's picks only
      // advance the generator.
      case 18:
        return fx.locateRandom(6, 10, 79);
      case 19:
        return fx.setColor(8, 0);
      case 20:
        return fx.locateRandom(5, 13, 79);
      case 21:
        return fx.setColor(8, 0);
      case 22:
        return fx.printPicked(kShades, 5);
      case 23:
        return fx.setColor(0, 0);
      case 24:
        return fx.locateRandom(1, 12, 79);
      case 25:
        return fx.locateRandom(1, 17, 79);
      case 26:
        return fx.print(kBlock);
      case 28:
        fx.checkBreak();
        passCounter.count();
        return;
      default:
        return;  // step 27: an empty pass
    }
  }

  // In the cycle after the one whose last step brings the counter to 52,
  // every pass from step 3 to step 27 ends with an extra line end; after 58
  // the count starts again.
  void afterStep(int n) {
    if (n == 28) return;
    if (passCounter.inPhase()) {
      fx.print({});
    } else if (n >= 23 && passCounter.done()) {
      passCounter.restart();
    }
  }
};

}  // namespace

void emberchute(pc::Console& con) {
  runSteps<Emberchute>(con);
}

}  // namespace effects
