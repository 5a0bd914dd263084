// The SDL2 frame on the offscreen video driver: opening, presenting and the
// message table, with events pushed as the system would send them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/sdl_events.h"
#include "winglow/frame.h"

// SDL probes the system's GL drivers when it makes a renderer, and their
// allocations outlive the unloading of those drivers, so the leak checker
// would only report the drivers here.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer's own hook
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace winglow {
namespace {

constexpr const char* kCaption = "Owlcode v0.01 - Pixmoor win demo(Brindlewick)";

// Opening the screen is left to the tests, because ConfigureScreen has to come before OpenScreen
// and some tests configure it again. SetUp puts the plain windowed settings back before the next
// test runs.
class WinglowWindowFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument makes setenv replace a value already there. AFailedOpenLeavesNothingBehind
    // leaves a driver name that cannot be opened in the environment, and this line undoes that for
    // a later test of the fixture.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ScreenSettings settings;
    settings.fullScreen = false;
    settings.scale = 1;
    ConfigureScreen(settings);
  }
  // Runs even after a failed ASSERT has left the test early, so a screen does not stay open into
  // the next test. Most tests have closed theirs by then, so CloseScreen must accept being called
  // with nothing open.
  void TearDown() override { CloseScreen(); }
  // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a negative
  // number on error. A failed ASSERT here returns from Push only, not from the test that called
  // it.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  std::vector<int32_t> buffer = std::vector<int32_t>(320 * 240, 0x00336699);
};

TEST_F(WinglowWindowFrameTest, OpensA32BitSurfaceAndDrawsOnlyWhileActive) {
  ASSERT_EQ(OpenScreen(kCaption, 320, 240), 1) << SDL_GetError();
  ASSERT_NE(ScreenLayout(), nullptr);
  EXPECT_STREQ(ScreenLayout()->name, "xrgb8888");
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());

  Push(sdl_testing::windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  const int before = ScreenFramesDrawn();
  // Presenting handles the waiting focus event before it decides whether to draw. The result is 1
  // even when nothing was drawn, so only the frame counter tells the two cases apart.
  EXPECT_EQ(PresentFrame(buffer.data()), 1);
  EXPECT_FALSE(ScreenActive());
  EXPECT_EQ(ScreenFramesDrawn(), before);

  Push(sdl_testing::windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(PresentFrame(buffer.data()), 1);
  EXPECT_TRUE(ScreenActive());
  EXPECT_EQ(ScreenFramesDrawn(), before + 1);
}

TEST_F(WinglowWindowFrameTest, MessageTableEndsOnlyOnCloseAndEscape) {
  struct Case {
    const char* what;
    SDL_Event event;
    bool ends;
  } cases[] = {
      {"Escape", sdl_testing::keyDown(SDLK_ESCAPE), true},
      {"quit", sdl_testing::ofType(SDL_QUIT), true},
      {"window close", sdl_testing::windowEvent(SDL_WINDOWEVENT_CLOSE), true},
      {"another key", sdl_testing::keyDown(SDLK_a), false},
      {"space", sdl_testing::keyDown(SDLK_SPACE), false},
      {"cursor enters", sdl_testing::windowEvent(SDL_WINDOWEVENT_ENTER), false},
      {"window moved", sdl_testing::windowEvent(SDL_WINDOWEVENT_MOVED), false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(OpenScreen(kCaption, 320, 240), 1) << c.what << ": " << SDL_GetError();
    // The queue is first in, first out, so the screen is already active when the event under test
    // is handled. The ScreenActive check below relies on this.
    Push(sdl_testing::windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Push(c.event);
    bool ended = false;
    // An ending event leaves PresentFrame as a ScreenClosed exception, so the returned 1 is
    // compared only when nothing was thrown.
    try {
      EXPECT_EQ(PresentFrame(buffer.data()), 1) << c.what;
    } catch (const ScreenClosed& closed) {
      ended = true;
      EXPECT_EQ(closed.status, 0) << c.what;
    }
    EXPECT_EQ(ended, c.ends) << c.what;
    // Closing shut the video down before the program was told to end.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO) == 0, c.ends) << c.what;
    if (!c.ends) {
      EXPECT_TRUE(ScreenActive()) << c.what;
      EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << c.what;
    }
    CloseScreen();
  }
}

TEST_F(WinglowWindowFrameTest, ScreenSaverGoesBackToItsEarlierState) {
  // Holding the video up ourselves lets the setting be read after closing.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // Both starting states are needed: a close that simply enabled the saver would pass the first
  // round and fail the second.
  for (bool enabledBefore : {true, false}) {
    if (enabledBefore)
      SDL_EnableScreenSaver();
    else
      SDL_DisableScreenSaver();
    ASSERT_EQ(OpenScreen(kCaption, 320, 240), 1);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    CloseScreen();
    EXPECT_EQ(SDL_IsScreenSaverEnabled() == SDL_TRUE, enabledBefore);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(WinglowWindowFrameTest, AChosenLayoutIsTriedFirst) {
  // The loop variable must be a reference, because ScreenLayout is compared by address below and a
  // copy would have another one.
  for (const PixelLayout& layout : kPixelLayouts) {
    ScreenSettings settings;
    settings.fullScreen = false;
    settings.layout = &layout;
    ConfigureScreen(settings);
    ASSERT_EQ(OpenScreen(kCaption, 320, 240), 1) << layout.name;
    EXPECT_EQ(ScreenLayout(), &layout) << layout.name;
    Push(sdl_testing::windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(PresentFrame(buffer.data()), 1) << layout.name;
    CloseScreen();
  }
}

TEST_F(WinglowWindowFrameTest, AFailedOpenLeavesNothingBehind) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  EXPECT_EQ(OpenScreen(kCaption, 320, 240), 0);
  // With 0 as its argument SDL_WasInit returns the mask of all initialised subsystems, so this
  // covers more than video.
  EXPECT_EQ(SDL_WasInit(0), 0u);
}

// Runs without the fixture: a headless screen is active as soon as it opens, with no focus event,
// and the test has to close it itself.
TEST(WinglowMemoryFrameTest, HoldsTheConvertedPictureAtItsPitch) {
  ScreenSettings settings;
  settings.headless = true;
  settings.layout = FindPixelLayout("rgb565");
  ConfigureScreen(settings);
  ASSERT_EQ(OpenScreen(kCaption, 320, 240), 1);
  EXPECT_TRUE(ScreenActive());
  std::vector<int32_t> buffer(320 * 240, 0);
  buffer[0] = 0x00FF0000;
  buffer[239 * 320 + 319] = 0x000000FF;
  // The marks are the first pixel, the last one (index 76799) and one inside a row, whose right
  // neighbour must stay black. A wrong pitch or row length would move them. Their channels are 0
  // or 0xFF, which 5 and 6 bits hold without loss.
  buffer[100 * 320 + 7] = 0x00FFFFFF;
  EXPECT_EQ(PresentFrame(buffer.data()), 1);
  std::vector<int32_t> other(320 * 240, 0x00123456);
  // The capture reads the surface, not the buffer it is handed.
  const std::vector<uint8_t> rgb = CaptureScreenRgb(other.data());
  ASSERT_EQ(rgb.size(), 320u * 240 * 3);
  auto pixel = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * 320 + x) * 3;
    return (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
  };
  EXPECT_EQ(pixel(0, 0), 0xFF0000);
  EXPECT_EQ(pixel(319, 239), 0x0000FF);
  EXPECT_EQ(pixel(7, 100), 0xFFFFFF);
  EXPECT_EQ(pixel(8, 100), 0);
  CloseScreen();
}

}  // namespace
}  // namespace winglow
