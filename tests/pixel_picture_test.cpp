#include "console/pixel_picture.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/headless/headless_display.h"
#include "console/render.h"

namespace {

using pc::RowSpan;

// The window's picture is kept up to date piece by piece; after every
// change it must equal a picture drawn afresh, and only the changed cells
// may have been drawn again.
class PictureTest : public ::testing::Test {
 protected:
  pc::HeadlessDisplay display;
  pc::SystemClock clock;
  pc::Console con{display, clock};
  pc::PixelPicture picture;
  long long cellsBefore = 0, rowsBefore = 0;

  // Updates the picture and checks it against a fresh rendering; returns
  // the pixel rows it reported as changed.
  RowSpan update() {
    cellsBefore = picture.cellsRedrawn();
    rowsBefore = picture.frameRowsRedrawn();
    const RowSpan span = picture.update(con.screen());
    std::vector<uint32_t> fresh;
    pc::renderScreen(con.screen(), fresh);
    EXPECT_EQ(picture.width(), con.screen().pixelWidth());
    EXPECT_EQ(picture.height(), con.screen().pixelHeight());
    EXPECT_TRUE(picture.pixels() == fresh) << "the kept picture differs from a fresh one";
    return span;
  }
  long long cellsDrawn() const { return picture.cellsRedrawn() - cellsBefore; }
  long long frameRowsDrawn() const { return picture.frameRowsRedrawn() - rowsBefore; }
  void print(int row, int col, const char* text) {
    con.locate(row, col);
    con.printText(text);
  }
};

void expectSpan(RowSpan span, int first, int end) {
  EXPECT_EQ(span.first, first);
  EXPECT_EQ(span.end, end);
}

TEST_F(PictureTest, TextRedrawsOnlyChangedCells) {
  expectSpan(update(), 0, 400);
  EXPECT_EQ(cellsDrawn(), 80 * 25);

  print(3, 5, "abc");
  expectSpan(update(), 32, 48);
  EXPECT_EQ(cellsDrawn(), 3);

  EXPECT_TRUE(update().empty());
  EXPECT_EQ(cellsDrawn(), 0);

  print(3, 5, "aXc");  // the same glyphs again cost nothing
  print(10, 80, "\xB0");
  expectSpan(update(), 32, 160);
  EXPECT_EQ(cellsDrawn(), 2);
}

TEST_F(PictureTest, PaletteChangeRedrawsTheCellsThatUseIt) {
  con.setColor(1, 0);
  print(2, 2, "\xDB");
  con.setColor(7, 1);
  print(20, 70, "x");
  con.setColor(2, 0);
  print(5, 5, "y");
  update();

  con.setPalette(1, 63);
  expectSpan(update(), 16, 320);
  EXPECT_EQ(cellsDrawn(), 2);
  // The same colour again changes nothing.
  con.setPalette(1, 63);
  EXPECT_TRUE(update().empty());
}

TEST_F(PictureTest, NewShapeRedrawsEverything) {
  update();
  con.setTextSize(80, 50);
  print(50, 1, "z");
  expectSpan(update(), 0, 400);
  EXPECT_EQ(cellsDrawn(), 80 * 50);
  con.setTextSize(80, 43);
  expectSpan(update(), 0, 344);
}

TEST_F(PictureTest, Mode13RedrawsChangedRowsAndAllOnDacChange) {
  update();
  con.setMode(13);
  expectSpan(update(), 0, 200);
  EXPECT_EQ(frameRowsDrawn(), 200);

  con.setColor(42);
  print(3, 1, "\x01");
  expectSpan(update(), 16, 24);
  EXPECT_EQ(frameRowsDrawn(), 8);

  con.frame()[199 * 320 + 319] = 200;
  con.frame()[0] = 5;
  expectSpan(update(), 0, 200);
  EXPECT_EQ(frameRowsDrawn(), 2);

  con.setDacEntry(42, 0, 63, 0);
  expectSpan(update(), 0, 200);
  EXPECT_EQ(frameRowsDrawn(), 200);
}

TEST_F(PictureTest, InvalidateRedrawsEverything) {
  update();
  picture.invalidate();
  expectSpan(update(), 0, 400);
  EXPECT_EQ(cellsDrawn(), 80 * 25);
}

}  // namespace
