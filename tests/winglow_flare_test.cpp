/*
 * Checks the lens flare in three stages: the sprites MakeSprites computes, the places LayoutFlare
 * gives them for a time, and the frames DrawFlareFrame puts into a pixel buffer. The sprites are
 * built once, before the first fixture test, and shared by the tests that follow. Expected values
 * are worked out by hand from the brightness rules and the motion formulas, so a change in
 * rounding shows up as a wrong pixel or corner. The two maths helpers, Smoothstep and Normalize2D,
 * are tested without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "winglow/flare.h"
#include "winglow/pixels.h"

namespace winglow {
namespace {

// GoogleTest makes a new fixture object for each test, so the sprites are static to be computed
// just once.
class WinglowFlareTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Starts all zero, so any other value found afterwards was left behind by MakeSprites. The
    // finding is kept in scratchClean_ for a test to assert.
    static std::vector<int32_t> scratch(kScreenPixels, 0);
    MakeSprites(scratch.data(), sprites_);
    scratchClean_ = std::all_of(scratch.begin(), scratch.end(), [](int32_t p) { return p == 0; });
  }
  static FlareSprites sprites_;
  static bool scratchClean_;
};
FlareSprites WinglowFlareTest::sprites_;
bool WinglowFlareTest::scratchClean_ = false;

// A sprite is one array: width, height, then the pixels row by row. In the 64 wide glow the centre
// (32, 32) is at 2 + 32 * 64 + 32 = 2082. Nothing is range-checked: an x past the width reads from
// the next row.
int32_t Pixel(const int32_t* sprite, int x, int y) {
  return sprite[2 + y * sprite[0] + x];
}

TEST_F(WinglowFlareTest, SpritesHaveTheirSizesAndCentres) {
  struct Case {
    const char* name;
    const int32_t* sprite;
    // The centre is size / 2 rounded down, so 41 gives 20 and 33 gives 16.
    int size, centre;
    // Zero for the halo and the rings, which are dark in the middle; the glow is at full strength
    // there, 255, 128, 255.
    int32_t centreValue;
  } cases[] = {
      {"glow", sprites_.glow.data(), 64, 32, 0x00FF80FF},
      {"lime halo", sprites_.limeHalo.data(), 41, 20, 0},
      {"teal ring", sprites_.tealRing.data(), 33, 16, 0},
      {"pale disc", sprites_.paleDisc.data(), 48, 24, 0x009BFF9B},
      {"blue ring", sprites_.blueRing.data(), 64, 32, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.sprite[0], c.size) << c.name;
    EXPECT_EQ(c.sprite[1], c.size) << c.name;
    EXPECT_EQ(Pixel(c.sprite, c.centre, c.centre), c.centreValue) << c.name;
    // The corners lie beyond the radius.
    EXPECT_EQ(Pixel(c.sprite, 0, 0), 0) << c.name;
  }
  EXPECT_TRUE(scratchClean_);
}

TEST_F(WinglowFlareTest, SpritesLightWhereTheirRulesSay) {
  // Along the middle row, x pixels from the centre (r = x / R).
  struct Case {
    const char* name;
    const int32_t* sprite;
    // The centre index also serves as the radius R, so r = offset / centre: 29 / 32 is about
    // 0.906, close to the blue ring's peak.
    int centre, offset;
    int32_t want;
  } cases[] = {
      // glow: t = (1 - 0.5)^2 = 0.25 -> 64, 32, 64
      {"glow at half radius", sprites_.glow.data(), 32, 16, 0x00402040},
      // lime halo: t = r, so at r = 0.5 it is half lit: 77.5 -> 78 (even), 127.5 -> 128
      {"lime halo at half radius", sprites_.limeHalo.data(), 20, 10, 0x004E8000},
      // teal ring: r^12 at r = 0.5 is 1/4096: nearly black
      {"teal ring at half radius", sprites_.tealRing.data(), 16, 8, 0},
      // pale disc: fully lit inside r = 0.52, a ring near r = 0.9
      {"pale disc inner part", sprites_.paleDisc.data(), 24, 12, 0x009BFF9B},
      {"pale disc ring", sprites_.paleDisc.data(), 24, 22, 0x006BB16B},
      // blue ring: near the peak at r = 0.9 it is lit; a blue below 64 is cut
      {"blue ring near peak", sprites_.blueRing.data(), 32, 29, 0x000000DF},
      {"blue ring dim edge", sprites_.blueRing.data(), 32, 31, 0},
      {"blue ring inside", sprites_.blueRing.data(), 32, 20, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Pixel(c.sprite, c.centre + c.offset, c.centre), c.want)
        << c.name << std::hex << " got " << Pixel(c.sprite, c.centre + c.offset, c.centre);
}

TEST(WinglowSmoothstepTest, RisesSmoothlyBetweenItsEdges) {
  struct Case {
    float x, want;
  } cases[] = {{0.5f, 0}, {0.96f, 0}, {1.0f, 0.5f}, {1.04f, 1}, {2, 1}};
  // 1.0 is midway between the edges and gives one half; outside them the result stays at 0 or 1.
  // The tolerance allows for float error in dividing by the narrow gap of 0.08.
  for (const Case& c : cases) EXPECT_NEAR(Smoothstep(0.96f, 1.04f, c.x), c.want, 1e-5) << c.x;
  // 3 * 0.25^2 - 2 * 0.25^3 = 0.1875 - 0.03125; a straight ramp would give 0.25.
  EXPECT_FLOAT_EQ(Smoothstep(0, 1, 0.25f), 0.15625f);
}

TEST(WinglowNormalize2DTest, ScalesToUnitLengthUnlessTooShort) {
  Vector2D v{3, -4, 0};
  Normalize2D(v);
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  EXPECT_FLOAT_EQ(v.y, -0.8f);
  EXPECT_FLOAT_EQ(v.length, 5);
  // The length of 7 is deliberately untrue: finding it unchanged shows that a vector too short to
  // scale is left wholly alone.
  Vector2D zero{0, 0, 7};
  Normalize2D(zero);
  EXPECT_EQ(zero.x, 0);
  EXPECT_EQ(zero.y, 0);
  EXPECT_EQ(zero.length, 7);
}

TEST_F(WinglowFlareTest, AtTimeZeroEverySpriteSitsOnTheCentre) {
  const FlareLayout layout = LayoutFlare(sprites_, 0);
  EXPECT_EQ(layout.spread, 0);
  EXPECT_EQ(layout.lightX, 161);  // floor(0 + cos 0) + 160
  EXPECT_EQ(layout.lightY, 120);
  // A placement is the sprite's top left corner, so half its size is taken from the centre (160,
  // 120).
  for (const SpritePlacement& p : layout.placements) {
    const int half = p.sprite[0] / 2;  // 32, 24, 20 or 16
    EXPECT_EQ(p.x, 160 - half);
    EXPECT_EQ(p.y, 120 - half);
  }
}

TEST_F(WinglowFlareTest, HalvingTheLightOffsetTruncatesTowardsZero) {
  const float t = 3.1572f;
  // The sine is about -0.0156, which gives -4.99 and rounds to -5. The case needs an odd negative
  // offset, since an even one halves to the same number either way.
  ASSERT_EQ(std::nearbyint(std::sin(static_cast<double>(t)) * 320), -5);
  // -5 div 2 is -2: floor(-2 + cos(0.4 t)) = -2, where flooring first would give -3.
  EXPECT_EQ(LayoutFlare(sprites_, t).lightX, 158);
}

TEST_F(WinglowFlareTest, NineSpritesLieOnTheLineThroughTheCentre) {
  const FlareLayout layout = LayoutFlare(sprites_, 4.0f);
  // With no spread all nine would sit on the centre and the fractions below would go untested.
  ASSERT_NE(layout.spread, 0);
  const int32_t* order[9] = {
      sprites_.blueRing.data(), sprites_.glow.data(),     sprites_.tealRing.data(),
      sprites_.limeHalo.data(), sprites_.paleDisc.data(), sprites_.tealRing.data(),
      sprites_.limeHalo.data(), sprites_.tealRing.data(), sprites_.glow.data()};
  // Shares of the spread, in drawing-list order; a negative one puts the sprite on the other side
  // of the centre. The first and last are therefore mirror images.
  const double fractions[9] = {1, 1, 1 / 1.5, 1 / 1.5, 0.5, -0.125, -0.5, -1, -1};
  for (int i = 0; i < 9; ++i) {
    const SpritePlacement& p = layout.placements[i];
    EXPECT_EQ(p.sprite, order[i]) << i;
    const int half = p.sprite[0] / 2;
    const double f = layout.spread * fractions[i];
    const double wantX = f * layout.direction.x + 160 - half;
    const double wantY = f * layout.direction.y + 120 - half;
    // Rounding to a whole pixel may move a corner by half a pixel; the extra 0.01 covers float
    // error.
    EXPECT_NEAR(p.x, wantX, 0.51) << i;
    EXPECT_NEAR(p.y, wantY, 0.51) << i;
  }
}

// Exact corners for a few times: the conversions go to the nearest integer
// with halves to the even neighbour (at t = 0.04 the seventh sprite's x is
// 140.5, so 140), and the light's offsets are halved towards zero (at
// t = 2.97 the light's y offset is -7 div 2 = -3).
TEST_F(WinglowFlareTest, PlacementsForFixedTimes) {
  using Corner = std::pair<int, int>;
  // Places are not clipped: at t = 123456.7 the light's x is -1 and the first corner's is -23. The
  // mirroring can be checked by hand: at t = 1000 the first sprite's centre is (257, 82) and the
  // last one's (63, 158), which add up to (320, 240).
  struct Case {
    float t;
    int lightX, lightY, spread;
    std::array<Corner, 9> corners;
  } cases[] = {
      {0.04f,
       166,
       120,
       1,
       {{{127, 88},
         {127, 88},
         {143, 104},
         {139, 100},
         {136, 96},
         {144, 104},
         {140, 100},
         {145, 104},
         {129, 88}}}},
      {2.97f,
       187,
       117,
       -7,
       {{{135, 87},
         {135, 87},
         {149, 103},
         {145, 99},
         {139, 96},
         {143, 104},
         {137, 100},
         {137, 105},
         {121, 89}}}},
      {1000.0f,
       291,
       68,
       -104,
       {{{225, 50},
         {225, 50},
         {208, 78},
         {204, 74},
         {184, 77},
         {132, 109},
         {92, 119},
         {47, 142},
         {31, 126}}}},
      {123456.7f,
       -1,
       35,
       -171,
       {{{-23, 8},
         {-23, 8},
         {43, 51},
         {39, 47},
         {60, 56},
         {163, 114},
         {216, 140},
         {295, 184},
         {279, 168}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t = " << c.t);
    const FlareLayout layout = LayoutFlare(sprites_, c.t);
    EXPECT_EQ(layout.lightX, c.lightX);
    EXPECT_EQ(layout.lightY, c.lightY);
    EXPECT_EQ(layout.spread, c.spread);
    for (int i = 0; i < 9; ++i)
      EXPECT_EQ((Corner{layout.placements[i].x, layout.placements[i].y}), c.corners[i])
          << "sprite " << i + 1;
  }
}

// The counter is advanced first and its new value decides: odd draws, even leaves the buffer
// black. After 359 it goes back to 0, which is even, so drawn and black frames still alternate
// across the wrap.
TEST_F(WinglowFlareTest, OnlyOddFramesAreDrawn) {
  std::vector<int32_t> buffer(kScreenPixels, 0x00FFFFFF);
  auto drawn = [&] {
    return std::any_of(buffer.begin(), buffer.end(), [](int32_t p) { return p != 0; });
  };
  struct Case {
    int counterBefore, counterAfter;
    bool drawn;
  } cases[] = {{0, 1, true}, {1, 2, false}, {358, 359, true}, {359, 0, false}};
  // The cases share one buffer, so their order matters: the second must blacken what the first
  // drew, and the third must light a buffer that is black.
  for (const Case& c : cases) {
    int counter = c.counterBefore;
    DrawFlareFrame(buffer.data(), sprites_, counter, 1.0f);
    EXPECT_EQ(counter, c.counterAfter);
    EXPECT_EQ(drawn(), c.drawn) << c.counterBefore;
  }
}

}  // namespace
}  // namespace winglow
