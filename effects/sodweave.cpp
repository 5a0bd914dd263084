// Sky and meadow bands on an 80 x 43 screen: a dark blue sky speckled with
// lighter blues over ground in three shades of green, built and rebuilt one
// random cell at a time. Each pass does one thing: move the cursor, set the
// colours, or print one glyph (or glyph pair) and end the line.
#include "effects/effects.h"
#include "effects/step_machine.h"

namespace effects {

namespace {

// Code page 437: 176-178 light, medium and dark shade, 219 full block.
// Glyph set A: 24 blocks, then a medium shade, a block and a light shade.
constexpr std::string_view kGlyphSetA =
    "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB"
    "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB"
    "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB"
    "\xB1\xDB\xB0";
constexpr std::string_view kGlyphSetB = "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xB2\xB2\xB2\xB1\xB1";
constexpr std::string_view kGlyphSetC = "\xB2\xB2\xB2\xB2\xB1\xB1\xB1\xB0\xB0\xB0";
static_assert(kGlyphSetA.size() == 27 && kGlyphSetB.size() == 12 && kGlyphSetC.size() == 10);
constexpr std::string_view kGlyphPair = "\xB2\xDB";
constexpr std::string_view kBlock = "\xDB";

struct Sodweave {
  static constexpr Cycle kCycle{.last = 50, .restart = 11};
  Statements fx;

  void step(int n) {
    switch (n) {
      // Set-up: the screen, then attributes 1-7 remapped to blues and greens.
      case 0:
        return fx.setMode(0);
      case 1:
        return fx.clearWindow();
      case 2:
        return fx.setTextSize(80, 43);
      case 3:
        return fx.setTextWindow(1, 43);
      case 4:
        return fx.setPalette(1, 8);
      case 5:
        return fx.setPalette(2, 16);
      case 6:
        return fx.setPalette(3, 2);
      case 7:
        return fx.setPalette(4, 18);
      case 8:
        return fx.setPalette(5, 8);
      case 9:
        return fx.setPalette(6, 9);
      case 10:
        return fx.setPalette(7, 57);
      // The sky, rows 2-13; its background is picked anew each cycle, and
      // one pick in 28 lies past the glyph set and prints nothing.
      case 11:
        return fx.locateRandom(2, 12, 80);
      case 12:
        return fx.setColor(1, 5 + fx.pick(3));
      case 13:
        return fx.printPicked(kGlyphSetA, 28);
      case 14:
        return fx.locateRandom(14, 2, 80);
      case 15:
        return fx.setColor(1, 2);
      case 16:
        return fx.printPicked(kGlyphSetB, 12);
      case 17:
        return fx.locateRandom(16, 2, 80);
      case 18:
        return fx.setColor(1, 2);
      case 19:
        return fx.printPicked(kGlyphSetC, 10);
      // A pair picked at column 80 does not fit there and lands in columns
      // 1-2 of the row below.
      case 20:
        return fx.locateRandom(18, 2, 80);
      case 21:
        return fx.setColor(2, 1);
      case 22:
        return fx.print(kGlyphPair);
      case 23:
        return fx.locateRandom(20, 2, 80);
      case 24:
        return fx.setColor(2, 0);
      case 25:
        return fx.print(kBlock);
      case 26:
        return fx.locateRandom(22, 2, 80);
      case 27:
        return fx.setColor(2, 3);
      case 28:
        return fx.printPicked(kGlyphSetB, 12);
      case 29:
        return fx.locateRandom(24, 2, 80);
      case 30:
        return fx.setColor(2, 3);
      case 31:
        return fx.printPicked(kGlyphSetC, 10);
      case 32:
        return fx.locateRandom(26, 2, 79);
      case 33:
        return fx.setColor(3, 2);
      case 34:
        return fx.print(kGlyphPair);
      case 35:
        return fx.locateRandom(28, 2, 80);
      case 36:
        return fx.setColor(3, 0);
      case 37:
        return fx.print(kBlock);
      case 38:
        return fx.locateRandom(30, 2, 80);
      case 39:
        return fx.setColor(3, 4);
      case 40:
        return fx.printPicked(kGlyphSetB, 12);
      case 41:
        return fx.locateRandom(32, 2, 80);
      case 42:
        return fx.setColor(3, 4);
      case 43:
        return fx.printPicked(kGlyphSetC, 10);
      case 44:
        return fx.locateRandom(34, 2, 79);
      case 45:
        return fx.setColor(4, 3);
      case 46:
        return fx.print(kGlyphPair);
      case 47:
        return fx.locateRandom(36, 7, 80);
      case 48:
        return fx.setColor(4, 0);
      case 49:
        return fx.print(kBlock);
      default:
        return;  // step 50: an empty pass
    }
  }
};

}  // namespace

void sodweave(pc::Console& con) {
  runSteps<Sodweave>(con);
}

}  // namespace effects
