// A banded seascape on an 80 x 43 screen: rolling blue wave strings between
// green bands, dim blue shading above them, a dark sky with rare specks and
// a solid bright green bottom row. Each pass does one thing: move the
// cursor, make a pick, set the colours, or print and end the line.
#include "effects/effects.h"
#include "effects/step_machine.h"

namespace effects {

namespace {

// Code page 437: 176-178 light, medium and dark shade, 219 full block.
constexpr std::string_view kWave = "\xB0\xB1\xB2\xDB\xB2\xB1\xB0";
constexpr std::string_view kSwell = "\xB0\xB1\xB2\xDB\xDB\xB2\xB1\xB0";
constexpr std::string_view kRamp = "\xB0\xB1\xB2\xB2\xB1\xB0";
constexpr std::string_view kSpeckPair = "\xB1\xB0";
constexpr std::string_view kLightShade = "\xB0";
constexpr std::string_view kBlockPair = "\xDB\xDB";

struct Tidecell {
  static constexpr Cycle kCycle{.last = 44, .restart = 16};
  Statements fx;
  float waveColour = 0;

  void step(int n) {
    switch (n) {
      // Set-up: attributes 1-6 remapped to blues and greens, then the whole
      // screen cleared bright green and rows 1-42 cleared black again, so
      // only row 43 stays green.
      case 0:
        return fx.setMode(0);
      case 1:
        return fx.clearWindow();
      case 2:
        return fx.setTextSize(80, 43);
      case 3:
        return fx.setPalette(1, 1);
      case 4:
        return fx.setPalette(2, 8);
      case 5:
        return fx.setPalette(3, 9);
      case 6:
        return fx.setPalette(4, 16);
      case 7:
        return fx.setPalette(5, 2);
      case 8:
        return fx.setPalette(6, 18);
      case 9:
        return fx.setTextWindow(1, 43);
      case 10:
        return fx.setColor(0, 6);
      case 11:
        return fx.clearWindow();
      case 12:
        return fx.setTextWindow(1, 42);
      case 13:
        return fx.setColor(0, 0);
      case 14:
        return fx.clearWindow();
      case 15:
        return fx.setTextWindow(1, 43);
      // The waves: a column up to 74 keeps the whole string on its row. The
      // test picks even when it fails, and then prints nothing at all.
      case 16:
        return fx.locateRandom(30, 9, 74);
      case 17:
        fx.checkBreak();
        waveColour = static_cast<float>(1 + fx.pick(3));
        return;
      case 18:
        return fx.setColor(pc::toInteger(waveColour), pc::toInteger(waveColour - 1.0));
      case 19:
        fx.checkBreak();
        if (1 + fx.pick(50) > 7) fx.print(kWave);
        return;
      // The other bands. Picks that run past a string's end print nothing
      // and so set how often each band receives a glyph.
      case 20:
        return fx.locateRandom(39, 4, 80);
      case 21:
        return fx.setColor(6, 5);
      case 22:
        return fx.printPicked(kSwell, 10);
      case 23:
        return fx.locateRandom(27, 3, 80);
      case 24:
        return fx.setColor(5, 4);
      case 25:
        return fx.printPicked(kSwell, 15);
      case 26:
        return fx.locateRandom(25, 2, 80);
      case 27:
        return fx.setColor(4, 1);
      case 28:
        return fx.printPicked(kSwell, 40);
      case 29:
        return fx.locateRandom(19, 6, 80);
      case 30:
        return fx.setColor(2, 0);
      case 31:
        return fx.printPicked(kRamp, 4);
      case 32:
        return fx.locateRandom(17, 3, 80);
      case 33:
        return fx.setColor(2, 0);
      case 34:
        return fx.printPicked(kSpeckPair, 5);
      case 35:
        return fx.locateRandom(14, 8, 80);
      case 36:
        return fx.setColor(2, 0);
      case 37:
        return fx.print(kLightShade);
      // The sky: rare blue specks, and black blocks that blank cells again.
      case 38:
        return fx.locateRandom(1, 12, 80);
      case 39:
        return fx.setColor(1 + fx.pick(2), 0);
      case 40:
        return fx.printPicked(kSpeckPair, 80);
      case 41:
        return fx.locateRandom(1, 12, 80);
      case 42:
        return fx.setColor(0, 0);
      case 43:
        return fx.printPicked(kBlockPair, 3);
      default:
        return;  // step 44: an empty pass
    }
  }
};

}  // namespace

void tidecell(pc::Console& con) {
  runSteps<Tidecell>(con);
}

}  // namespace effects
