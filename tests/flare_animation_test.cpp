// Where the flare's seven elements lie for a time of day, and what a frame
// holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "console/console.h"
#include "flare/animation.h"

namespace {

using Position = std::pair<int, int>;

struct LayoutCase {
  double seconds;
  float lx, ly;
  int k;
  std::array<Position, 7> cells;  // cell (0, 0) of elements 1 to 7
};

TEST(FlareLayout, ElementsForFixedTimes) {
  constexpr Position kCentred{144, 84};
  const LayoutCase cases[] = {
      // k = 0: all seven on the centre though the light is off it.
      {0.0, 1, 0, 0, {kCentred, kCentred, kCentred, kCentred, kCentred, kCentred, kCentred}},
      {2.94, 20, 0, 0, {kCentred, kCentred, kCentred, kCentred, kCentred, kCentred, kCentred}},
      // The light on the centre: the axis stays (0, 0).
      {12.57, 0, 0, 0, {kCentred, kCentred, kCentred, kCentred, kCentred, kCentred, kCentred}},
      {1000.0,
       82,
       -28,
       -111,
       {{{249, 48}, {249, 48}, {214, 60}, {197, 66}, {131, 88}, {91, 102}, {39, 120}}}},
      {12345.67,
       -71,
       -14,
       -55,
       {{{90, 73}, {90, 73}, {108, 77}, {117, 79}, {151, 85}, {171, 89}, {198, 95}}}},
      // Element 4 lies at x = 160.5: its cell (0, 0) goes to the even 144.
      {6.16,
       -14,
       0,
       1,
       {{{145, 84}, {145, 84}, {145, 84}, {144, 84}, {144, 84}, {144, 84}, {143, 84}}}},
      // The constants 0.4 and 0.2 are single-precision reals: in double the
      // light would sit at lx = -99 and three elements a row off.
      {8707.09,
       -100,
       38,
       154,
       {{{288, 29}, {288, 29}, {240, 48}, {216, 57}, {126, 91}, {72, 111}, {0, 139}}}},
      // Elements 1 and 2 leave the screen on the right, 7 on the left.
      {1000.45,
       98,
       -42,
       -167,
       {{{297, 18}, {297, 18}, {246, 40}, {221, 51}, {125, 92}, {67, 117}, {-9, 150}}}},
      {1003.15,
       -83,
       52,
       208,
       {{{320, -26}, {320, -26}, {262, 10}, {232, 29}, {122, 98}, {56, 139}, {-32, 194}}}},
  };
  const flare::SpriteKind kinds[] = {flare::SpriteKind::Ring, flare::SpriteKind::Glow,
                                     flare::SpriteKind::Glow, flare::SpriteKind::CoredRing,
                                     flare::SpriteKind::Rim,  flare::SpriteKind::Halo,
                                     flare::SpriteKind::Glow};
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "t = " << c.seconds);
    const flare::FlareLayout f = flare::layoutFlare(flare::timeOfDay(c.seconds));
    EXPECT_EQ(f.lx, c.lx);
    EXPECT_EQ(f.ly, c.ly);
    EXPECT_EQ(f.k, c.k);
    for (size_t n = 0; n < 7; ++n) {
      EXPECT_EQ(f.elements[n].sprite, kinds[n]) << "element " << n + 1;
      EXPECT_EQ((Position{f.elements[n].x0, f.elements[n].y0}), c.cells[n]) << "element " << n + 1;
    }
  }
}

TEST(FlareLayout, LightOnTheCentreLeavesTheAxisAtZero) {
  const flare::FlareLayout f = flare::layoutFlare(12.57f);
  EXPECT_EQ(f.axisX, 0.0f);
  EXPECT_EQ(f.axisY, 0.0f);
}

TEST(FlareLayout, TimeOfDayKeepsWholeHundredths) {
  EXPECT_EQ(flare::timeOfDay(1000.45), 1000.45f);
  EXPECT_EQ(flare::timeOfDay(1000.4549), 1000.45f);
  EXPECT_EQ(flare::timeOfDay(86399.99), 86399.99f);
  EXPECT_EQ(flare::timeOfDay(0.0), 0.0f);
}

TEST(FlareFrame, CounterCountsUpAndWrapsToZero) {
  EXPECT_EQ(flare::nextFrameCounter(0), 1);
  EXPECT_EQ(flare::nextFrameCounter(1), 2);
  EXPECT_EQ(flare::nextFrameCounter(2147483646), 2147483647);
  EXPECT_EQ(flare::nextFrameCounter(2147483647), 0);
}

TEST(FlareFrame, OddFramesCarryTheFlareEvenFramesAreBlack) {
  auto sprites = std::make_unique<flare::Sprites>();
  for (flare::SpriteKind kind : flare::kSpriteKinds) (*sprites)[kind] = flare::computeSprite(kind);
  auto offscreen = std::make_unique<flare::OffscreenFrame>();
  std::vector<uint8_t> display(flare::kFrameBytes, 0);
  flare::Graphics graphics(display.data());
  const flare::FlareLayout layout = flare::layoutFlare(1000.0f);
  const uint8_t* pixels = offscreen->pixels();
  auto lit = [&] {
    return flare::kFrameBytes - std::count(pixels, pixels + flare::kFrameBytes, 0);
  };

  flare::composeFrame(graphics, *offscreen, *sprites, layout, 1);
  EXPECT_EQ(graphics.target(), offscreen->pixels());
  // The glow of element 7 sits alone: its centre is (255 + 0) div 2.
  EXPECT_EQ(pixels[(120 + 16) * 320 + 39 + 16], 127);
  EXPECT_GT(lit(), 3000);
  flare::composeFrame(graphics, *offscreen, *sprites, layout, 2);
  EXPECT_EQ(lit(), 0);
  EXPECT_EQ(std::count(display.begin(), display.end(), 0), flare::kFrameBytes);
}

// Keeps every picture the program presents.
class RecordingDisplay final : public pc::BackEnd {
 public:
  void present(const pc::ScreenModel& screen) override { shown.push_back(screen); }
  // Nobody types: a wait for a key ends the run.
  void waitEvents(pc::InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) override {
    if (!timeout) sink.closeRequested();
  }
  std::vector<pc::ScreenModel> shown;
};

TEST(Glarebloom, ShowsEachSpriteWhileComputingThenTheFirstFrame) {
  RecordingDisplay display;
  pc::SystemClock clock(1000.0);
  pc::Console console(display, clock);
  console.setPassLimit(1);
  EXPECT_THROW(flare::runGlarebloom(console), pc::ProgramEnd);

  ASSERT_GE(display.shown.size(), 6u);
  for (size_t n = 0; n < flare::kSpriteKinds.size(); ++n) {
    SCOPED_TRACE(testing::Message() << "sprite " << n);
    const pc::ScreenModel& s = display.shown[n];
    ASSERT_EQ(s.mode, 13);
    EXPECT_EQ(s.dac[255], (pc::Rgb6{63, 63, 63}));
    const flare::SpriteTable table = flare::computeSprite(flare::kSpriteKinds[n]);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const int cell = x < 33 && y < 33 ? table[static_cast<size_t>(y * 33 + x)] : 0;
        ASSERT_EQ(s.frame[static_cast<size_t>(y * 320 + x)], cell) << x << ", " << y;
      }
  }

  // The picture left on the display is the first frame, with the flare.
  auto sprites = std::make_unique<flare::Sprites>();
  for (flare::SpriteKind kind : flare::kSpriteKinds) (*sprites)[kind] = flare::computeSprite(kind);
  auto offscreen = std::make_unique<flare::OffscreenFrame>();
  std::vector<uint8_t> unused(flare::kFrameBytes);
  flare::Graphics graphics(unused.data());
  flare::composeFrame(graphics, *offscreen, *sprites, flare::layoutFlare(1000.0f), 1);
  const std::vector<uint8_t>& last = display.shown.back().frame;
  EXPECT_TRUE(std::equal(last.begin(), last.end(), offscreen->pixels()));
  EXPECT_EQ(console.screen().frame, last);
}

}  // namespace
