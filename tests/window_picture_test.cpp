#include <gtest/gtest.h>

#include "console/console.h"
#include "console/headless/headless_display.h"
#include "console/picture.h"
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
  pc::Picture picture;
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

// The blend is of frames, not presents: a run of an even number of
// consecutive frames (the ones since the last take, joined by the one
// before where they are odd), each frame counted once however often it was
// presented.
TEST(FrameBlend, BlendsAnEvenRunOfFramesEachCountedOnce) {
  const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u, grey = 0xFF808080u;
  pc::FrameBlend blend;
  EXPECT_TRUE(blend.take().empty());
  EXPECT_TRUE(blend.add({white, black}));
  EXPECT_EQ(blend.take(), (std::vector<uint32_t>{white, black}));  // nothing before it
  EXPECT_TRUE(blend.add({black, black}));
  EXPECT_FALSE(blend.add({black, black}));                        // presented again: the same frame
  EXPECT_EQ(blend.take(), (std::vector<uint32_t>{grey, black}));  // with the frame before
  EXPECT_FALSE(blend.add({black, black}));
  EXPECT_FALSE(blend.pending());
  EXPECT_TRUE(blend.take().empty());
  blend.add({white, 0xFF030303u});
  blend.add({black, 0xFF000000u});
  blend.add({white, 0xFF060606u});
  // Three frames and the one before them: (0 + 255 + 0 + 255) / 4 and
  // (0 + 3 + 0 + 6) / 4.
  EXPECT_EQ(blend.take(), (std::vector<uint32_t>{grey, 0xFF020202u}));
  blend.add({white, white, white});  // a new size starts afresh
  EXPECT_EQ(blend.take(), (std::vector<uint32_t>{white, white, white}));
}

// A flare that is black every other frame, each frame presented twice (at
// the retrace, then after its copy), taken by a display at paces of its
// own: every take is the same half-lit picture, never the black frame and
// never a third or two thirds of the light.
TEST(FrameBlend, AnAlternationBlendsSteadyAtAnyPace) {
  const uint32_t lit = 0xFFC8C8C8u, black = 0xFF000000u, half = 0xFF646464u;
  // How many presents come between two takes, turn by turn.
  const std::vector<std::vector<int>> paces = {{1}, {2}, {3}, {1, 2}, {2, 3, 1}, {5}, {7, 1, 4}};
  for (const auto& pace : paces) {
    pc::FrameBlend blend;
    int presents = 0;
    std::vector<uint32_t> taken;
    for (int turn = 0; turn < 40; ++turn) {
      for (int n = 0; n < pace[static_cast<size_t>(turn) % pace.size()]; ++n, ++presents) {
        const int frame = (presents + 1) / 2;  // 0, 1, 1, 2, 2, 3, 3, ...
        blend.add({frame % 2 ? lit : black});
      }
      const std::vector<uint32_t>& picture = blend.take();
      if (!picture.empty()) taken.push_back(picture[0]);
    }
    ASSERT_GT(taken.size(), 2u);
    for (size_t i = 1; i < taken.size(); ++i)
      EXPECT_EQ(taken[i], half) << "take " << i << " at a pace of " << testing::PrintToString(pace);
  }
}
