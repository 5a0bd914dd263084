// The mode-13 graphics layer: clipping, the averaging blend, image blocks,
// the off-screen frame's layout and the grey palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_display.h"
#include "flare/graphics.h"

namespace {

using flare::kHeight;
using flare::kWidth;

// Checks the drawing calls against a plain byte buffer of 320 x 200 pixels that stands in for the
// display. Graphics writes through a pointer into that buffer, and the tests read the bytes back
// directly, so a drawing call is not judged by the layer's own read(). Many tests also count the
// untouched pixels, which shows up stray writes as well as missing ones. The last test goes
// through a console instead, because the palette lives there.
class FlareGraphics : public ::testing::Test {
 protected:
  // Must stay declared before graphics, whose initializer takes its address, and must not be
  // resized afterwards, or that pointer would dangle.
  std::vector<uint8_t> display = std::vector<uint8_t>(flare::kFrameBytes, 0);
  flare::Graphics graphics{display.data()};

  static flare::SpriteTable filled(int16_t value) {
    flare::SpriteTable t;
    t.fill(value);
    return t;
  }
  int at(int x, int y) const { return display[static_cast<size_t>(y * kWidth + x)]; }
  // Every pixel inside [left, right) x [top, bottom) is `inside`, every
  // other pixel `outside`.
  void expectBox(int left, int top, int right, int bottom, int inside, int outside = 0) const {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // The box is half-open, so equal edges make it empty and every pixel must then equal
        // `outside`.
        const bool in = x >= left && x < right && y >= top && y < bottom;
        ASSERT_EQ(at(x, y), in ? inside : outside) << "(" << x << ", " << y << ")";
      }
  }
};

TEST_F(FlareGraphics, PlotAndReadIgnoreThePointsOutsideTheFrame) {
  graphics.plot(0, 0, 7);
  graphics.plot(319, 199, 9);
  // Without a check of both coordinates some of these would hit real pixels: (-1, 200) works out
  // to byte 63999, which is (319, 199), and (320, 0) to the start of row 1.
  for (auto [x, y] : {std::pair{-1, 0}, {320, 0}, {0, -1}, {0, 200}, {-1, 200}}) {
    graphics.plot(x, y, 200);
    EXPECT_EQ(graphics.read(x, y), -1) << x << ", " << y;
  }
  EXPECT_EQ(graphics.read(0, 0), 7);
  EXPECT_EQ(graphics.read(319, 199), 9);
  EXPECT_EQ(std::count(display.begin(), display.end(), 0), flare::kFrameBytes - 2);
}

TEST_F(FlareGraphics, BlendAveragesWithWhatIsThere) {
  flare::SpriteTable sprite = filled(0);
  sprite[0] = 200;
  sprite[1] = 255;
  graphics.plot(11, 10, 100);
  graphics.blendSprite(10, 10, sprite);
  EXPECT_EQ(at(10, 10), 100);
  EXPECT_EQ(at(11, 10), 177);  // (100 + 255) div 2 drops the half
  // The second pass averages with the first result: (100 + 200) div 2 is 150, and (177 + 255) div
  // 2 is 216.
  graphics.blendSprite(10, 10, sprite);
  EXPECT_EQ(at(10, 10), 150);
  EXPECT_EQ(at(11, 10), 216);
}

TEST_F(FlareGraphics, ZeroCellsLeaveThePixelAlone) {
  std::fill(display.begin(), display.end(), 90);
  // Averaging a zero cell like the others would darken 90 to 45.
  graphics.blendSprite(100, 50, filled(0));
  expectBox(0, 0, 0, 0, 90, 90);
}

TEST_F(FlareGraphics, BlendIsClippedAtEveryEdge) {
  struct Case {
    int x0, y0;
    int left, top, right, bottom;  // the pixels that change
  } cases[] = {
      {300, 10, 300, 10, 320, 43},     // only columns 0 to 19
      {-20, 10, 0, 10, 13, 43},        // only columns 20 to 32
      {100, -30, 100, 0, 133, 3},      // only rows 30 to 32
      {100, 190, 100, 190, 133, 200},  // only rows 0 to 9
      {-32, -32, 0, 0, 1, 1},          // only the last cell
      {320, 10, 0, 0, 0, 0},           // entirely outside
      {-33, 10, 0, 0, 0, 0},          {10, 200, 0, 0, 0, 0}, {10, -33, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sprite at (" << c.x0 << ", " << c.y0 << ")");
    // Each case needs a black frame, where one blend of 200 gives 100; leftovers from the case
    // before would be averaged in.
    std::fill(display.begin(), display.end(), 0);
    graphics.blendSprite(c.x0, c.y0, filled(200));
    expectBox(c.left, c.top, c.right, c.bottom, 100);
  }
}

TEST_F(FlareGraphics, TargetFollowsSetVideoSeg) {
  flare::OffscreenFrame offscreen;
  graphics.SetVideoSeg(offscreen.pixels());
  graphics.plot(5, 1, 33);
  // Both corners belong to the box, so this fills the whole of row 100, one pixel high.
  graphics.fillBox(0, 100, 319, 100, 44);
  EXPECT_EQ(offscreen.pixels()[325], 33);
  EXPECT_EQ(offscreen.pixels()[100 * 320 + 319], 44);
  EXPECT_EQ(std::count(display.begin(), display.end(), 0), flare::kFrameBytes);

  graphics.SetVideoSeg(graphics.displayFrame());
  graphics.putImage(0, 0, offscreen.imageBlock());
  EXPECT_TRUE(std::equal(display.begin(), display.end(), offscreen.pixels()));
  graphics.fillBox(0, 0, 319, 199, 0);
  expectBox(0, 0, 0, 0, 0);
}

TEST(FlareOffscreenFrame, HoldsAnImageBlockOfTheWholeScreen) {
  flare::OffscreenFrame frame;
  // 12 bytes in front, 4 for width and height, 64000 pixels and 4 more at the end.
  EXPECT_EQ(sizeof frame.bytes, 64020u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(frame.bytes.data()) % 16, 0u);
  // The width is stored in bits, low byte first: 320 x 8 = 2560. The height in the next two bytes
  // is in rows.
  EXPECT_EQ(frame.bytes[12] | frame.bytes[13] << 8, 2560);
  EXPECT_EQ(frame.bytes[14] | frame.bytes[15] << 8, 200);
  EXPECT_EQ(frame.imageBlock(), frame.bytes.data() + 12);
  EXPECT_EQ(frame.pixels(), frame.bytes.data() + 16);
}

TEST_F(FlareGraphics, SmallImageBlockIsClippedToTheFrame) {
  // A 3 x 2 block: width 24 bits, height 2, then the pixels.
  const uint8_t block[] = {24, 0, 2, 0, 1, 2, 3, 4, 5, 6};
  // Only columns 318 and 319 fit, so the values 3 and 6 are dropped. Unclipped, the 3 would land
  // on byte 199 * 320, the pixel (0, 199).
  graphics.putImage(318, 198, block);
  EXPECT_EQ(at(318, 198), 1);
  EXPECT_EQ(at(319, 198), 2);
  EXPECT_EQ(at(318, 199), 4);
  EXPECT_EQ(at(319, 199), 5);
  EXPECT_EQ(at(0, 199), 0);  // nothing wraps into the next row
  EXPECT_EQ(std::count(display.begin(), display.end(), 0), flare::kFrameBytes - 4);
}

TEST(FlarePalette, GreyRampInFourEntriesAStep) {
  pc::HeadlessDisplay headless;
  pc::SystemClock clock(0.0);
  pc::Console console(headless, clock);
  console.setMode(13);
  flare::loadGreyPalette(console);
  const auto& dac = console.screen().dac;
  for (int i : {0, 3}) EXPECT_EQ(dac[static_cast<size_t>(i)], (pc::Rgb6{0, 0, 0})) << i;
  EXPECT_EQ(dac[4], (pc::Rgb6{1, 1, 1}));
  // Entry i holds i div 4 in all three parts: 130 gives 32, and 255 gives 63, the most that six
  // bits hold.
  EXPECT_EQ(dac[130], (pc::Rgb6{32, 32, 32}));
  for (int i : {252, 255}) EXPECT_EQ(dac[static_cast<size_t>(i)], (pc::Rgb6{63, 63, 63})) << i;
}

}  // namespace
