#include "console/render.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_display.h"

namespace {

// A glyph drawn by hand: '#' is the foreground, '.' the background.
using Bitmap = std::vector<std::string>;

struct GlyphCase {
  const char* name;
  int mode;  // 0 or 13
  int rows;  // text rows in mode 0
  uint8_t glyph;
  int foreground, background;
  uint32_t fg, bg;  // the colours expected on screen
  Bitmap bitmap;
  friend void PrintTo(const GlyphCase& c, std::ostream* os) { *os << c.name; }
};

const Bitmap kFullBlock16(16, "########");
const Bitmap kShade8 = {"..#...#.", "#...#...", "..#...#.", "#...#...",
                        "..#...#.", "#...#...", "..#...#.", "#...#..."};
const Bitmap kDoubleCorner16 = {
    "........", "........", "........", "........", "........", "..######", "..##....", "..##.###",
    "..##.##.", "..##.##.", "..##.##.", "..##.##.", "..##.##.", "..##.##.", "..##.##.", "..##.##."};
const Bitmap kSmilingFace8 = {".######.", "#......#", "#.#..#.#", "#......#",
                              "#.####.#", "#..##..#", "#......#", ".######."};

class RenderGlyph : public ::testing::TestWithParam<GlyphCase> {};

// Prints the glyph at row 2, column 3 through the Console and checks its
// cell of the rendered picture pixel by pixel, and that the cell to its
// left kept the background.
TEST_P(RenderGlyph, DrawsTheGlyphInItsColours) {
  const GlyphCase& c = GetParam();
  pc::HeadlessDisplay display;
  pc::SystemClock clock;
  pc::Console con(display, clock);
  if (c.mode == 13) {
    con.setMode(13);
    con.setColor(c.foreground);
  } else {
    con.setTextSize(80, c.rows);
    con.setColor(c.foreground, c.background);
  }
  con.locate(2, 3);
  con.printText(std::string(1, static_cast<char>(c.glyph)));

  std::vector<uint32_t> pixels;
  pc::renderScreen(con.screen(), pixels);
  const pc::ScreenModel& s = con.screen();
  ASSERT_EQ(pixels.size(), static_cast<size_t>(s.pixelWidth() * s.pixelHeight()));
  const int height = static_cast<int>(c.bitmap.size());
  const int top = height, left = 16;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint32_t want = c.bitmap[y][x] == '#' ? c.fg : c.bg;
      ASSERT_EQ(pixels[(top + y) * s.pixelWidth() + left + x], want)
          << "pixel " << x << "," << y << " of the glyph";
    }
  EXPECT_EQ(pixels[top * s.pixelWidth() + left - 1], 0xFF000000u);
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs, RenderGlyph,
    ::testing::Values(
        // Yellow (display colour 62: 63, 63, 21) on blue (0, 0, 42).
        GlyphCase{"FullBlock", 0, 25, 219, 14, 1, 0xFFFFFF55, 0xFF0000AA, kFullBlock16},
        GlyphCase{"ShadeIn50Rows", 0, 50, 176, 7, 0, 0xFFAAAAAA, 0xFF000000, kShade8},
        GlyphCase{"FrameCorner", 0, 25, 201, 15, 4, 0xFFFFFFFF, 0xFFAA0000, kDoubleCorner16},
        // VGA default entry 42 is (63, 31, 0).
        GlyphCase{"SmilingFaceMode13", 13, 25, 1, 42, 0, 0xFFFF7D00, 0xFF000000, kSmilingFace8}),
    [](const auto& info) { return std::string(info.param.name); });

// Cells already drawn change colour with the palette, and only those.
TEST(RenderPalette, SetPaletteRecoloursCellsAlreadyDrawn) {
  pc::HeadlessDisplay display;
  pc::SystemClock clock;
  pc::Console con(display, clock);
  con.setColor(1, 0);
  con.locate(1, 1);
  con.printText("\xDB");  // blue block on black
  con.setColor(7, 1);
  con.locate(1, 2);
  con.printText("\xDB");  // grey block on blue: its background never shows
  con.locate(1, 3);
  con.printText(" ");  // blue background
  std::vector<uint32_t> before, after;
  pc::renderScreen(con.screen(), before);
  con.setPalette(1, 63);
  pc::renderScreen(con.screen(), after);

  const int w = con.screen().pixelWidth();
  const auto at = [&](const std::vector<uint32_t>& p, int col) { return p[5 * w + col * 8 + 3]; };
  EXPECT_EQ(at(before, 0), 0xFF0000AAu);
  EXPECT_EQ(at(after, 0), 0xFFFFFFFFu);
  EXPECT_EQ(at(before, 1), 0xFFAAAAAAu);
  EXPECT_EQ(at(after, 1), 0xFFAAAAAAu);
  EXPECT_EQ(at(before, 2), 0xFF0000AAu);
  EXPECT_EQ(at(after, 2), 0xFFFFFFFFu);
  EXPECT_EQ(at(after, 3), 0xFF000000u);
}

}  // namespace
