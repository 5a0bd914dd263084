/*
 * Checks drawing, sprite copying and blurring on a plain array of 32-bit pixels stored row by row.
 * The fixture gives each of its tests a new black buffer, and the tables of drawing cases blank it
 * again before each case. Results are compared as single pixels or as the whole set of non-zero
 * ones, which also shows a pixel lit in the wrong place. Sprites are flat arrays holding width,
 * height and then the pixels. Many cases lie on or past an edge, where the routines must cut the
 * shape and not run into a neighbouring row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "winglow/pixels.h"

namespace winglow {
namespace {

class WinglowPixelsTest : public ::testing::Test {
 protected:
  std::vector<int32_t> buffer = std::vector<int32_t>(kScreenPixels, 0);
  int32_t* b() { return buffer.data(); }
  int32_t at(int x, int y) const { return buffer[y * kScreenWidth + x]; }
  // The set pixels, as (x, y) pairs.
  std::set<std::pair<int, int>> lit() const {
    std::set<std::pair<int, int>> out;
    // Index 321 becomes (1, 1). A pixel written as 0 does not count as lit, so drawings checked
    // this way use non-zero values.
    for (int i = 0; i < kScreenPixels; ++i)
      if (buffer[i]) out.insert({i % kScreenWidth, i / kScreenWidth});
    return out;
  }
};

// A w x h sprite whose pixel number n (1, 2, ... row by row) has the value
// 2n, so that a blend onto black gives n.
std::vector<int32_t> Numbered(int w, int h) {
  // The header comes first, so Numbered(2, 1) is {2, 1, 2, 4}. Numbering from 1 keeps 0 out of the
  // sprite, since the transparent and blending puts skip it.
  std::vector<int32_t> s{w, h};
  for (int i = 0; i < w * h; ++i) s.push_back(2 * (i + 1));
  return s;
}

TEST(WinglowBlendPixelTest, AveragesChannelsWithTruncation) {
  // The channels are added before halving: 0xFF with 0xFF stays 0xFF, where halving first would
  // give 0xFE. The odd half is dropped, so 0xFF with 0x02 is 257 / 2 = 128, or 0x80, and no carry
  // may reach the next channel.
  struct Case {
    int32_t s, d, want;
  } cases[] = {
      {0x00FF80FF, 0x00000000, 0x007F407F}, {0x00FF80FF, 0x00FF80FF, 0x00FF80FF},
      {0x00010101, 0x00000000, 0x00000000}, {0x00FFFFFF, 0x00010203, 0x00808081},
      {0x00FF0000, 0x0000FF00, 0x007F7F00},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BlendPixel(c.s, c.d), c.want) << std::hex << c.s << " " << c.d;
}

TEST_F(WinglowPixelsTest, BlendLeavesTheBufferWhereTheSpriteIsBlack) {
  const std::vector<int32_t> sprite{2, 1, 0, 0x00FF80FF};
  PutPixel(b(), 10, 10, 0x00123456);
  PutPixel(b(), 11, 10, 0x00FF80FF);
  // The black sprite pixel is skipped, not averaged, which would darken 0x123456 to 0x091A2B. The
  // other pixel meets its own colour, and the average of two equal values is that value.
  PutSpriteBlend(b(), 10, 10, sprite.data());
  EXPECT_EQ(at(10, 10), 0x00123456);
  EXPECT_EQ(at(11, 10), 0x00FF80FF);
}

TEST_F(WinglowPixelsTest, TransparentPutSkipsBlackAndPlainPutDoesNot) {
  const std::vector<int32_t> sprite{2, 1, 0, 7};
  PutPixel(b(), 0, 0, 5);
  PutSpriteTransparent(b(), 0, 0, sprite.data());
  EXPECT_EQ(at(0, 0), 5);
  EXPECT_EQ(at(1, 0), 7);
  PutSprite(b(), 0, 0, sprite.data());
  EXPECT_EQ(at(0, 0), 0);
}

// Where a 4 x 3 numbered sprite lands for corners on and past every edge:
// the lit rectangle on screen and the sprite pixel found at its top-left.
TEST_F(WinglowPixelsTest, SpritePutsClipAtEveryEdge) {
  // The first visible pixel number is skipped rows * 4 + skipped columns + 1. At (-2, -1) one row
  // and two columns are cut, giving 4 + 2 + 1 = 7; at (5, -2) it is 8 + 0 + 1 = 9.
  struct Case {
    int x, y;
    int left, top, right, bottom;  // lit rectangle; left > right: nothing
    int32_t firstPixel;            // the number of the sprite pixel at the lit top-left
  } cases[] = {
      {10, 20, 10, 20, 13, 22, 1},
      {319, 5, 319, 5, 319, 7, 1},
      {5, 239, 5, 239, 8, 239, 1},
      {320, 5, 1, 0, 0, 0, 0},
      {5, 240, 1, 0, 0, 0, 0},
      {-4, 5, 1, 0, 0, 0, 0},
      {5, -3, 1, 0, 0, 0, 0},
      {-3, 5, 0, 5, 0, 7, 4},
      {5, -2, 5, 0, 8, 0, 9},
      {-2, -1, 0, 0, 1, 1, 7},
      {318, 238, 318, 238, 319, 239, 1},
      {-10, -10, 1, 0, 0, 0, 0},
  };
  const std::vector<int32_t> sprite = Numbered(4, 3);
  // The three puts share one signature, so one table serves them all. Blending onto black halves
  // the value 2n, hence its scale of 1.
  struct Put {
    void (*put)(int32_t*, int, int, const int32_t*);
    int32_t scale;  // value of pixel number n is n * scale
  } puts[] = {{&PutSprite, 2}, {&PutSpriteTransparent, 2}, {&PutSpriteBlend, 1}};
  for (const auto& [put, scale] : puts) {
    for (const Case& c : cases) {
      std::fill(buffer.begin(), buffer.end(), 0);
      put(b(), c.x, c.y, sprite.data());
      std::set<std::pair<int, int>> want;
      for (int y = c.top; y <= c.bottom && c.left <= c.right; ++y)
        for (int x = c.left; x <= c.right; ++x) want.insert({x, y});
      EXPECT_EQ(lit(), want) << c.x << "," << c.y;
      if (c.left <= c.right) {
        EXPECT_EQ(at(c.left, c.top), c.firstPixel * scale) << c.x << "," << c.y;
      }
    }
  }
}

TEST_F(WinglowPixelsTest, SpriteRowsFollowTheSpriteStrideWhenCutOnTheLeft) {
  const std::vector<int32_t> sprite = Numbered(4, 3);
  // After a cut row the source must advance by the full sprite width. Row 1 shows numbers 6 to 8
  // and row 2 numbers 10 to 12, doubled in the buffer. Advancing by the 3 visible columns would
  // start row 2 at number 9, value 18.
  PutSprite(b(), -1, -1, sprite.data());
  // Visible part: sprite columns 1..3 of rows 1..2.
  const int32_t want[2][3] = {{12, 14, 16}, {20, 22, 24}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(at(x, y), want[y][x]) << x << "," << y;
}

TEST_F(WinglowPixelsTest, GetSpriteOrdersCornersAndCutsToTheBuffer) {
  // The value tells where a pixel came from: 3002 is x 2, y 3. This is unambiguous because x stays
  // below 1000.
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) PutPixel(b(), x, y, y * 1000 + x);
  struct Case {
    int x1, y1, x2, y2;
    int left, top, width, height;
  } cases[] = {
      {2, 3, 5, 4, 2, 3, 4, 2},
      {5, 4, 2, 3, 2, 3, 4, 2},
      {5, 3, 2, 4, 2, 3, 4, 2},
      {-3, -2, 1, 1, 0, 0, 2, 2},
      {317, 237, 330, 250, 317, 237, 3, 3},
      {319, 239, 319, 239, 319, 239, 1, 1},
  };
  for (const Case& c : cases) {
    // The array is sized for the corners as given, while the header and row stride use the cut
    // size. Corners (317, 237) and (330, 250) reserve 14 * 14 + 2 = 198 elements, of which 3 * 3 +
    // 2 = 11 are filled.
    std::vector<int32_t> sprite(SpriteSize(c.x1, c.y1, c.x2, c.y2), -1);
    GetSprite(b(), c.x1, c.y1, c.x2, c.y2, sprite.data());
    ASSERT_EQ(sprite[0], c.width) << c.x1 << "," << c.y1;
    ASSERT_EQ(sprite[1], c.height) << c.x1 << "," << c.y1;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        EXPECT_EQ(sprite[2 + y * c.width + x], (c.top + y) * 1000 + c.left + x);
  }
  // Wholly outside: the sprite array is not touched.
  std::vector<int32_t> sprite{-1, -1, -1};
  GetSprite(b(), 320, 0, 400, 10, sprite.data());
  GetSprite(b(), 0, -20, 10, -1, sprite.data());
  EXPECT_EQ(sprite, (std::vector<int32_t>{-1, -1, -1}));
}

TEST(WinglowSpriteSizeTest, CountsBothCornersAndTheHeader) {
  // Sizes are in array elements, not bytes, and both corners belong to the sprite: 64 * 64 + 2 =
  // 4098.
  EXPECT_EQ(SpriteSize(0, 0, 63, 63), 4098);
  EXPECT_EQ(SpriteSize(63, 63, 0, 0), 4098);
  EXPECT_EQ(SpriteSize(5, 5, 5, 5), 3);
  EXPECT_EQ(SpriteSize(0, 0, 40, 40), 1683);
}

TEST_F(WinglowPixelsTest, DrawLinePlotsTheBresenhamPoints) {
  using Points = std::set<std::pair<int, int>>;
  // A line has one point per step along its longer axis, both ends included. The first and third
  // cases are the same line drawn from opposite ends and must give the same points.
  struct Case {
    int x1, y1, x2, y2;
    Points want;
  } cases[] = {
      {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {5, 5, 5, 5, {{5, 5}}},
      {3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {2, 0, 2, 3, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
      {-2, -2, 1, 1, {{0, 0}, {1, 1}}},
  };
  for (const Case& c : cases) {
    std::fill(buffer.begin(), buffer.end(), 0);
    DrawLine(b(), c.x1, c.y1, c.x2, c.y2, 9);
    EXPECT_EQ(lit(), c.want) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
  std::fill(buffer.begin(), buffer.end(), 0);
  // Points left of the screen must be dropped one by one or cut beforehand. Written unchecked,
  // (-10, 10) would be index 3190, which is (310, 9) in the row above.
  DrawLine(b(), -10, 10, 10, 10, 9);
  Points row;
  for (int x = 0; x <= 10; ++x) row.insert({x, 10});
  EXPECT_EQ(lit(), row);
  // Both ends far outside: only the visible middle, and no stray writes.
  std::fill(buffer.begin(), buffer.end(), 0);
  DrawLine(b(), -50, 120, 400, 120, 9);
  EXPECT_EQ(lit().size(), 320u);
}

TEST_F(WinglowPixelsTest, RunsAndBoxesClipToTheBuffer) {
  using Points = std::set<std::pair<int, int>>;
  auto rect = [](int l, int t, int r, int bt) {
    Points p;
    for (int y = t; y <= bt; ++y)
      for (int x = l; x <= r; ++x) p.insert({x, y});
    return p;
  };
  // For the runs, the third number is the far end along the line's own axis: x for DrawHLine, y
  // for DrawVLine. The ends may come in either order.
  struct Case {
    const char* what;
    void (*draw)(int32_t*);
    Points want;
  } cases[] = {
      {"hline reversed and cut", [](int32_t* b) { DrawHLine(b, 325, 7, 317, 1); },
       rect(317, 7, 319, 7)},
      {"hline off the bottom", [](int32_t* b) { DrawHLine(b, 0, 240, 10, 1); }, {}},
      {"hline left of the buffer", [](int32_t* b) { DrawHLine(b, -9, 3, -1, 1); }, {}},
      {"vline reversed and cut", [](int32_t* b) { DrawVLine(b, 4, 2, -5, 1); }, rect(4, 0, 4, 2)},
      {"vline right of the buffer", [](int32_t* b) { DrawVLine(b, 320, 0, 9, 1); }, {}},
      {"fillbox cut on two sides", [](int32_t* b) { FillBox(b, 318, 238, 330, 250, 1); },
       rect(318, 238, 319, 239)},
      {"fillbox outside", [](int32_t* b) { FillBox(b, 0, 240, 5, 260, 1); }, {}},
      {"box outline", [](int32_t* b) { DrawBox(b, 2, 2, 4, 5, 1); },
       [] {
         // The set merges the corners that two sides share, leaving 10 points. The inner pixels
         // (3, 3) and (3, 4) must stay dark.
         Points p;
         for (int x = 2; x <= 4; ++x) p.insert({x, 2}), p.insert({x, 5});
         for (int y = 2; y <= 5; ++y) p.insert({2, y}), p.insert({4, y});
         return p;
       }()},
  };
  for (const Case& c : cases) {
    std::fill(buffer.begin(), buffer.end(), 0);
    c.draw(b());
    EXPECT_EQ(lit(), c.want) << c.what;
  }
}

TEST_F(WinglowPixelsTest, BlurSpreadsAWhitePixelInOnePass) {
  PutPixel(b(), 100, 100, 0x00FFFFFF);
  PutPixel(b(), 7, 0, 0x00FFFFFF);
  PutPixel(b(), 9, 239, 0x00FFFFFF);
  BlurBuffer(b());
  // A pixel becomes the sum of a quarter of each of its four neighbours, without its own value.
  // The pass works in place from the top left, so the upper and left neighbours are already
  // blurred: (100, 99) and (99, 100) become 63, then (100, 100) gets 15 + 15 = 30, or 0x1E. The
  // top and bottom rows are read but not written.
  struct Case {
    int x, y;
    int32_t want;
  } cases[] = {
      {100, 100, 0x001E1E1E}, {100, 99, 0x003F3F3F},  {99, 100, 0x003F3F3F},
      {101, 99, 0x000F0F0F},  {101, 101, 0x00040404}, {7, 0, 0x00FFFFFF},
      {9, 239, 0x00FFFFFF},   {7, 1, 0x003F3F3F},     {9, 238, 0x003F3F3F},
  };
  for (const Case& c : cases) EXPECT_EQ(at(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST_F(WinglowPixelsTest, BlurWrapsRowEndsAndDividesEachChannelFirst) {
  // The last pixel of row 9 is the left neighbour of the first of row 10.
  PutPixel(b(), 319, 9, 0x00FFFFFF);
  // Each neighbour is divided before the sum: 2/4 + 2/4 is 0, not 1.
  PutPixel(b(), 51, 50, 0x00020202);
  PutPixel(b(), 50, 51, 0x00020202);
  BlurBuffer(b());
  // Indexes 3199 and 3200 are adjacent in the array. Pixel (319, 9) has itself been blurred by the
  // time (0, 10) is reached, so the test asks only for a non-zero value.
  EXPECT_NE(at(0, 10), 0);
  EXPECT_EQ(at(50, 50), 0);
}

TEST_F(WinglowPixelsTest, ClearBufferBlanksEveryPixel) {
  std::fill(buffer.begin(), buffer.end(), 0x00FFFFFF);
  ClearBuffer(b());
  EXPECT_TRUE(lit().empty());
}

}  // namespace
}  // namespace winglow
