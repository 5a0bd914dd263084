// Magma layers on an 80 x 25 screen: six rows of shade patterns in hot
// colours drifting left at five speeds, the slower the higher they lie, over
// three white-hot bottom rows, under a dark red haze of flickering shades.
// Each pass does one thing: move the cursor, set the colours, print and end
// the line, or move one strip's offset on.
#include <string>

#include "effects/effects.h"
#include "effects/step_machine.h"

namespace effects {

namespace {

std::string repeated(std::string_view unit, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += unit;
  return s;
}

// Code page 437: 176-178 light, medium and dark shade, 219 full block. A
// strip string is long enough that 80 glyphs from any start up to 9 fill a row.
const std::string kStripA = repeated("\xB0\xB1\xB2\xDB\xDB\xB2\xB1\xB0", 11);
const std::string kStripB = repeated("\xDB\xDB\xB2\xB1\xB0\xB0\xB1\xB2", 11);
const std::string kStripC = repeated("\xDB\xDB\xB2\xB1\xB0\xB0\xB1\xB2", 12);
constexpr std::string_view kHaze = "\xB2\xB2\xB1\xB0\xB0\xB1\xB2\xB2\xB1\xB0";

struct Cinderpit {
  static constexpr Cycle kCycle{.last = 48, .restart = 17};
  Statements fx;
  float driftSpeed = 0;
  float offset[6] = {};  // strip offsets 1-5; [0] is unused

  // Moves a strip's pattern on by the drift speed over its divisor; the sum
  // is kept as a single-precision real.
  void drift(int strip, double divisor) {
    fx.checkBreak();
    offset[strip] = static_cast<float>(offset[strip] + driftSpeed / divisor);
  }
  // The 80 glyphs of the strip string from the glyph nearest the offset + 1,
  // with halves going to the even neighbour: exactly one row's worth.
  void printStrip(const std::string& glyphs, int strip) {
    const int start = pc::toInteger(offset[strip] + 1.0);
    const std::string_view all(glyphs);
    fx.print(static_cast<size_t>(start - 1) < all.size()
                 ? all.substr(static_cast<size_t>(start - 1), 80)
                 : std::string_view{});
  }
  // Past 8 the offset goes back to 1, not to offset - 8: glyph 9 and glyph 1
  // are the same phase of the unit, so the drift runs on without a jump.
  void wrap(int strip) {
    fx.checkBreak();
    if (offset[strip] > 8) offset[strip] = 1;
  }

  void step(int n) {
    switch (n) {
      // Set-up: attributes 1-6 remapped to hot colours, the whole screen
      // cleared white, then rows 1-22 cleared black, so rows 23-25 stay white.
      case 0:
        return fx.setMode(0);
      case 1:
        return fx.clearWindow();
      case 2:
        return fx.setTextSize(80, 25);
      case 3:
        return fx.setPalette(1, 63);
      case 4:
        return fx.setPalette(2, 54);
      case 5:
        return fx.setPalette(3, 46);
      case 6:
        return fx.setPalette(4, 36);
      case 7:
        return fx.setPalette(5, 4);
      case 8:
        return fx.setPalette(6, 32);
      case 9:
        return fx.setTextWindow(1, 25);
      case 10:
        return fx.setColor(0, 1);
      case 11:
        return fx.clearWindow();
      case 12:
        return fx.setTextWindow(1, 22);
      case 13:
        return fx.setColor(0, 0);
      case 14:
        return fx.clearWindow();
      case 15:
        return fx.setTextWindow(1, 25);
      case 16:
        fx.checkBreak();
        driftSpeed = 0.25f;
        return;
      // The strips, bottom to top; rows 22 and 21 share offset 1.
      case 17:
        return drift(1, 1);
      case 18:
        return fx.locate(22, 1);
      case 19:
        return fx.setColor(1, 2);
      case 20:
        return printStrip(kStripA, 1);
      case 21:
        return fx.locate(21, 1);
      case 22:
        return fx.setColor(1, 2);
      case 23:
        return printStrip(kStripB, 1);
      case 24:
        return drift(2, 1.5);
      case 25:
        return fx.locate(20, 1);
      case 26:
        return fx.setColor(2, 3);
      case 27:
        return printStrip(kStripC, 2);
      case 28:
        return drift(3, 2);
      case 29:
        return fx.locate(19, 1);
      case 30:
        return fx.setColor(3, 4);
      case 31:
        return printStrip(kStripC, 3);
      case 32:
        return drift(4, 2.5);
      case 33:
        return fx.locate(18, 1);
      case 34:
        return fx.setColor(5, 4);
      case 35:
        return printStrip(kStripC, 4);
      case 36:
        return drift(5, 3);
      case 37:
        return fx.locate(17, 1);
      case 38:
        return fx.setColor(6, 0);
      case 39:
        return printStrip(kStripC, 5);
      // The haze over rows 1-15.
      case 40:
        return fx.locateRandom(1, 15, 80);
      case 41:
        return fx.setColor(0, 6);
      case 42:
        return fx.printPicked(kHaze, 10);
      case 43:
        return wrap(1);
      case 44:
        return wrap(2);
      case 45:
        return wrap(3);
      case 46:
        return wrap(4);
      case 47:
        return wrap(5);
      default:
        return;  // step 48: an empty pass
    }
  }
};

}  // namespace

void cinderpit(pc::Console& con) {
  runSteps<Cinderpit>(con);
}

}  // namespace effects
