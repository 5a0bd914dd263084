// The window back-end on SDL's off-screen video driver: no X server needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/type_ahead.h"
#include "console/window/sdl_display.h"
#include "platform/sdl_video/display_pace.h"
#include "tests/program_runner.h"
#include "tests/sdl_events.h"

namespace {

using namespace std::chrono_literals;

// The off-screen driver sets up OpenGL through EGL, whose drivers leave
// their allocations behind when they are unloaded; under the leak checker
// the tests use SDL's plain dummy driver, which has windows and a software
// renderer but no OpenGL.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kVideoDriver = "dummy";
#else
constexpr const char* kVideoDriver = "offscreen";
#endif

class RecordingSink : public pc::InputSink {
 public:
  std::vector<std::string> log;
  void keyPressed(pc::Key key) override {
    log.push_back(key.isExtended() ? "scan " + std::to_string(key.scan)
                                   : "key " + std::to_string(key.code));
  }
  void breakPressed() override { log.push_back("break"); }
  void closeRequested() override { log.push_back("close"); }
};

void push(SDL_Event e) {
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void pushKey(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  push(sdl_testing::keyDown(sym, mod));
}

void pushText(const char* utf8) {
  push(sdl_testing::textInput(utf8));
}

void pushType(Uint32 type) {
  push(sdl_testing::ofType(type));
}

class WindowDisplayTest : public ::testing::Test {
 protected:
  // The off-screen driver's OpenGL surface keeps its first size when the
  // window is resized; SDL's own software renderer follows the window.
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", kVideoDriver, 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
  }

  void SetUp() override {
    std::string error;
    display = pc::window::SdlDisplay::open({"snowcells", 1, false}, error);
    ASSERT_TRUE(display) << error;
  }

  std::unique_ptr<pc::window::SdlDisplay> display;
  RecordingSink sink;
};

TEST_F(WindowDisplayTest, OpensTitledAtTheScaledMonitorSize) {
  EXPECT_STREQ(SDL_GetWindowTitle(display->window()), "snowcells");
  int w = 0, h = 0;
  SDL_GetWindowSize(display->window(), &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_TRUE(SDL_GetWindowFlags(display->window()) & SDL_WINDOW_RESIZABLE);
}

TEST_F(WindowDisplayTest, DeliversKeysBreakAndCloseInOrder) {
  pushText("a");
  pushText("\xC3\xA9");
  pushKey(SDLK_a);  // its text came above
  pushKey(SDLK_UP);
  pushKey(SDLK_RETURN);
  pushKey(SDLK_ESCAPE);
  pushType(SDL_MOUSEMOTION);
  pushKey(SDLK_PAUSE, KMOD_LCTRL);
  pushKey(SDLK_c, KMOD_LCTRL);
  pushType(SDL_QUIT);
  display->waitEvents(sink, std::chrono::nanoseconds::zero());
  const std::vector<std::string> want = {"key 97", "key 130", "scan 72", "key 13",
                                         "key 27", "break",   "break",   "close"};
  EXPECT_EQ(sink.log, want);
}

TEST_F(WindowDisplayTest, WaitingEndsWithInputOrTheTimeout) {
  // Nothing pending: a zero wait returns at once, a timed one after its time.
  display->waitEvents(sink, std::chrono::nanoseconds::zero());
  const auto start = std::chrono::steady_clock::now();
  display->waitEvents(sink, 40ms);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 35ms);
  EXPECT_TRUE(sink.log.empty());

  // An endless wait passes over events that are no input and ends with a key.
  pushType(SDL_MOUSEMOTION);
  pushKey(SDLK_DOWN);
  display->waitEvents(sink, std::nullopt);
  EXPECT_EQ(sink.log, std::vector<std::string>{"scan 80"});
}

TEST_F(WindowDisplayTest, AltEnterTogglesFullScreen) {
  EXPECT_FALSE(display->fullscreen());
  pushKey(SDLK_RETURN, KMOD_LALT);
  display->waitEvents(sink, std::chrono::nanoseconds::zero());
  EXPECT_TRUE(display->fullscreen());
  pushKey(SDLK_RETURN, KMOD_RALT);
  display->waitEvents(sink, std::chrono::nanoseconds::zero());
  EXPECT_FALSE(display->fullscreen());
  EXPECT_TRUE(sink.log.empty()) << "Alt+Enter is no key for the program";
}

TEST_F(WindowDisplayTest, StartsInFullScreenWhenAsked) {
  display.reset();
  std::string error;
  display = pc::window::SdlDisplay::open({"snowcells", 0, true}, error);
  ASSERT_TRUE(display) << error;
  EXPECT_TRUE(display->fullscreen());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  display->setFullscreen(false);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// The picture fills the largest 4:3 part of the window, sharp, with black
// bars beside it.
TEST_F(WindowDisplayTest, ShowsThePictureLetterboxedAt4By3) {
  SDL_SetWindowSize(display->window(), 800, 480);
  pc::SystemClock clock;
  pc::Console con(*display, clock);
  con.setColor(14, 1);
  con.locate(1, 1);
  con.printText("\xDB");  // yellow block
  con.locate(25, 80);
  con.printText(" ");  // blue blank in the bottom right corner
  con.presentNow();

  pc::window::Size size;
  const std::vector<uint32_t> shown = display->capture(size);
  ASSERT_EQ(size.w, 800);
  ASSERT_EQ(size.h, 480);
  ASSERT_EQ(shown.size(), 800u * 480u);
  const auto at = [&](int x, int y) {
    return shown[static_cast<size_t>(y) * 800 + x] | 0xFF000000u;
  };
  // 640 x 400 becomes 640 x 480 from x = 80: a cell is 8 x 19.2 pixels.
  EXPECT_EQ(at(80, 0), 0xFFFFFF55u);
  EXPECT_EQ(at(87, 18), 0xFFFFFF55u);
  EXPECT_EQ(at(88, 5), 0xFF000000u);
  EXPECT_EQ(at(84, 20), 0xFF000000u);
  EXPECT_EQ(at(79, 5), 0xFF000000u);     // the bar on the left
  EXPECT_EQ(at(719, 479), 0xFF0000AAu);  // the bottom right cell
  EXPECT_EQ(at(712, 461), 0xFF0000AAu);
  EXPECT_EQ(at(720, 479), 0xFF000000u);  // the bar on the right

  // A second present of one changed cell draws that cell only.
  const long long before = display->picture().cellsRedrawn();
  con.locate(12, 40);
  con.printText("x");
  con.presentNow();
  EXPECT_EQ(display->picture().cellsRedrawn() - before, 1);
}

// The hint shows in the bar under the picture when it is a glyph tall, and
// nowhere else: not beside the picture, not over it.
TEST_F(WindowDisplayTest, HintOnlyInABarUnderThePicture) {
  display->setHint("F1: keys");
  pc::SystemClock clock;
  pc::Console con(*display, clock);
  con.presentNow();
  struct Case {
    int w, h;
    bool shown;
  } cases[] = {{640, 520, true}, {640, 490, false}, {800, 480, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    SDL_SetWindowSize(display->window(), c.w, c.h);
    pc::window::Size size;
    const std::vector<uint32_t> shown = display->capture(size);
    ASSERT_EQ(size.w, c.w);
    ASSERT_EQ(size.h, c.h);
    bool lit = false;
    for (uint32_t p : shown) lit |= (p & 0xFFFFFFu) != 0;
    EXPECT_EQ(lit, c.shown);
  }
}

// F1's list over the picture: in its own colours whatever the program's
// palette, over the picture at half its light; the picture comes back
// whole once it closes. The hint is in the title too.
TEST_F(WindowDisplayTest, TheKeyListIsDrawnInItsOwnColours) {
  display->setHint("F1: keys");
  EXPECT_STREQ(SDL_GetWindowTitle(display->window()), "snowcells - F1: keys");
  pc::SystemClock clock;
  pc::Console con(*display, clock);
  // Every attribute shows white: no colour of the program is the list's.
  for (int a = 0; a < 16; ++a) con.setPalette(a, 63);
  con.setColor(15, 7);
  con.clearWindow();
  con.presentNow();
  const pc::KeyList keys = {{"F1", "show these keys"}};
  display->showKeyList(&keys);
  pc::window::Size size;
  std::vector<uint32_t> shown = display->capture(size);
  ASSERT_EQ(size.w, 640);
  ASSERT_EQ(size.h, 480);
  const auto count = [&](uint32_t rgb) {
    return std::count_if(shown.begin(), shown.end(),
                         [&](uint32_t p) { return (p & 0xFFFFFFu) == rgb; });
  };
  EXPECT_GT(count(pc::kKeyListBackground), 1000);
  EXPECT_GT(count(pc::keyListRgb(pc::KeyListInk::Key)), 10);
  EXPECT_GT(count(0x7F7F7F), 100000) << "the picture around the list, dimmed";
  EXPECT_EQ(count(0xFFFFFF) > 0, true) << "the list's own white text";
  EXPECT_EQ((shown[0] & 0xFFFFFFu), 0x7F7F7Fu);
  display->showKeyList(nullptr);
  shown = display->capture(size);
  EXPECT_EQ(count(pc::kKeyListBackground), 0);
  EXPECT_EQ(count(0xFFFFFF), static_cast<long>(shown.size()));
}

// Closing the window ends the run at once, as a normal end.
TEST_F(WindowDisplayTest, CloseEndsTheConsoleRun) {
  pc::SystemClock clock;
  pc::Console con(*display, clock);
  SDL_Event e = sdl_testing::windowEvent(SDL_WINDOWEVENT_CLOSE);
  e.window.windowID = SDL_GetWindowID(display->window());
  push(e);
  try {
    con.waitKey();
    FAIL() << "the run went on after the window closed";
  } catch (const pc::ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(end.report.empty());
  }
}

// A name typed fast, 5 ms between keys, is read as the game reads it (drop
// pending keys, wait, take the key, show it): every letter is taken, also
// those that came while the window was drawing.
TEST_F(WindowDisplayTest, KeysTypedFastAreAllTaken) {
  pc::TypeAhead typeAhead(*display);
  pc::SystemClock clock;
  pc::Console con(typeAhead, clock);
  const std::string name = "Bobbytables";
  // The typist starts once the program has dropped what came before it
  // asked for a name, as a player starts typing at the prompt. A key that
  // comes while the program itself computes is dropped by its next discard,
  // as meant; the computing here takes microseconds, but a loaded machine
  // can stall the program right there, so the typist waits that out.
  std::atomic<bool> asked{false}, computing{false};
  std::thread typist([&] {
    while (!asked) std::this_thread::sleep_for(1ms);
    for (char c : name) {
      while (computing) std::this_thread::sleep_for(100us);
      const char text[2] = {c, 0};
      pushText(text);
      std::this_thread::sleep_for(5ms);
    }
    while (computing) std::this_thread::sleep_for(100us);
    pushKey(SDLK_RETURN);
  });
  std::string typed;
  for (;;) {
    con.discardKeys();
    asked = true;
    con.waitKey();
    computing = true;
    const std::string key = con.pollKey();
    if (key == "\r") break;
    typed += key;
    con.locate(1, 1);
    con.printText(typed);
    computing = false;
    con.presentNow();
  }
  typist.join();
  EXPECT_EQ(typed, name);
}

// Mode 13 goes through the DAC to the window: the smiling face in entry 42.
TEST_F(WindowDisplayTest, ShowsMode13ThroughTheDac) {
  pc::SystemClock clock;
  pc::Console con(*display, clock);
  con.setMode(13);
  con.setColor(42);
  con.printText("\x01");
  con.presentNow();
  pc::window::Size size;
  const std::vector<uint32_t> shown = display->capture(size);
  ASSERT_EQ(size.w, 640);
  ASSERT_EQ(size.h, 480);
  // 320 x 200 becomes 640 x 480: a frame pixel is 2 x 2.4 window pixels.
  const auto at = [&](int x, int y) {
    return shown[static_cast<size_t>(y) * 640 + x] | 0xFF000000u;
  };
  const uint32_t orange = 0xFFFF7D00u;  // (63, 31, 0)
  EXPECT_EQ(at(0, 0), 0xFF000000u);     // the face's top row is .######.
  EXPECT_EQ(at(2, 0), orange);
  EXPECT_EQ(at(0, 3), orange);  // frame row 1: #......#
  EXPECT_EQ(at(2, 3), 0xFF000000u);
  EXPECT_EQ(at(4, 5), orange);        // frame row 2: #.#..#.#
  EXPECT_EQ(at(16, 5), 0xFF000000u);  // the next cell is empty
}

// A flare presents each of its frames twice, far more often than a display
// refreshes: the window draws at most at the display's refresh rate, and
// the picture still moves.
TEST_F(WindowDisplayTest, DrawsNoMoreOftenThanTheDisplayRefreshes) {
  pc::SystemClock clock;
  pc::Console con(*display, clock);
  con.setMode(13);
  uint8_t* frame = con.frame();
  const long long before = display->draws();
  long long presents = 0;
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < 600ms) {
    frame[presents % (320 * 200)] ^= 0x0F;
    con.presentNow();
    con.presentNow();
    presents += 2;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long long draws = display->draws() - before;
  const double allowed = seconds * sdl_video::refreshRate(display->window()) + 2;
  ASSERT_GT(static_cast<double>(presents), 2 * allowed) << "too few presents to tell";
  EXPECT_LE(static_cast<double>(draws), allowed) << presents << " presents in " << seconds << " s";
  // However slow drawing is, the picture moves ten times a second.
  EXPECT_GE(static_cast<double>(draws), seconds * 10 / 2) << "the picture stopped moving";
}

// Draws keep to the refresh on average: one that comes a little late keeps
// the phase (the next is due a period after the last was), one that comes
// more than a period late sets the pace anew from then.
TEST(DrawPace, KeepsThePhaseAndStartsAfreshWhenLate) {
  sdl_video::DrawPace pace;
  pace.setRate(50);
  const Uint64 period = SDL_GetPerformanceFrequency() / 50;
  const Uint64 t = 1000 * period;
  pace.drawn(t);
  EXPECT_EQ(pace.ticksUntilDue(t), period);
  EXPECT_EQ(pace.ticksUntilDue(t + period), 0u);
  pace.drawn(t + period + period / 4);  // a quarter late: the next in three quarters
  EXPECT_EQ(pace.ticksUntilDue(t + period + period / 4), period - period / 4);
  pace.drawn(t + 5 * period);  // far behind: due a whole period from now
  EXPECT_EQ(pace.ticksUntilDue(t + 5 * period), period);
  EXPECT_EQ(pace.millisUntilDue(t + 5 * period), 20);
}

// Without any display there is no window: the factory says why, and a
// program asked to show a window stops with status 2.
TEST(WindowRefused, WithoutADisplay) {
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  std::string error;
  EXPECT_EQ(pc::makeWindowDisplay({"snowcells", 1, false}, error), nullptr);
  EXPECT_FALSE(error.empty());
  const auto run = testing_support::runProgram("snowcells", {"--display=window", "--passes=10"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.err.find("cannot open a window: there is no graphical desktop"), std::string::npos)
      << run.err;
  // A desktop named but not answering: the message names it.
  const auto nobody =
      testing_support::runProgram("snowcells", {"--display=window"}, {}, {"DISPLAY=:97"});
  EXPECT_EQ(nobody.exitStatus, 2);
  EXPECT_NE(nobody.err.find("cannot open a window on DISPLAY=:97: no X server answers"),
            std::string::npos)
      << nobody.err;
}

// A scale larger than the desktop is cut down to fit, and the user is told.
TEST(WindowProgram, CapsAScaleLargerThanTheDesktop) {
  for (const char* program : {"snowcells", "winglow"}) {
    const auto run = testing_support::runProgram(
        program,
        {"--display=window", "--scale=16",
         program == std::string("winglow") ? "--frames=2" : "--passes=2"},
        {}, {std::string("SDL_VIDEODRIVER=") + kVideoDriver});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.err.find(std::string(program) + ": --scale=16 does not fit the desktop"),
              std::string::npos)
        << run.err;
  }
}

// A whole program in a window ends as it does unseen, with the same screen.
TEST(WindowProgram, RunsAsItDoesHeadless) {
  setenv("SDL_VIDEODRIVER", kVideoDriver, 1);
  const auto window = testing_support::runProgram(
      "snowcells", {"--display=window", "--scale=1", "--passes=20000", "--dump=-"});
  const auto headless = testing_support::runProgram(
      "snowcells", {"--display=headless", "--passes=20000", "--dump=-"});
  ASSERT_EQ(window.exitStatus, 0) << window.err;
  EXPECT_EQ(window.out, headless.out);
}

}  // namespace
