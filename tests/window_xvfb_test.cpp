// Whole programs in a window on a real X server (Xvfb, no window manager),
// driven as a user would with xdotool: the last screen stays until it is
// dismissed, where the program did not wait for it to be read; Alt+Enter
// fills the screen and gives the window back, with nobody to help.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/program_runner.h"
#include "tests/x_session.h"

namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;
using testing_support::exitWithin;
using testing_support::haveTool;
using testing_support::shellOutput;
using testing_support::spawnOnDisplay;

// How long a program may take to end once it should: generous, since the
// sanitizer run shares a loaded machine; only a failing run waits it out.
constexpr std::chrono::seconds kEndLimit{15};

class WindowOnX : public testing::Test {
 protected:
  void SetUp() override {
    if (!haveTool("Xvfb") || !haveTool("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    server_ = std::make_unique<testing_support::XServer>(screen_);
    display_ = server_->display();
    ASSERT_FALSE(display_.empty()) << "no X server could be started";
  }
  std::string xdotool(const std::string& args) {
    return shellOutput("DISPLAY=" + display_ + " xdotool " + args + " 2>/dev/null");
  }
  // The window of `name`, once it is mapped.
  std::string windowOf(const std::string& name) {
    for (int i = 0; i < 400; ++i) {
      std::string id = xdotool("search --onlyvisible --name '^" + name + "'");
      if (!id.empty()) return id.substr(0, id.find('\n'));
      std::this_thread::sleep_for(50ms);
    }
    return {};
  }
  std::string titleOf(const std::string& window) {
    const std::string title = xdotool("getwindowname " + window);
    return title.substr(0, title.find('\n'));
  }
  // Presses `key` and returns the exit status it led to, or -1. Where
  // `mustNotWait`, a window that waits to be read is the fault looked for.
  int pressToEnd(pid_t pid, const std::string& window, const std::string& key, bool mustNotWait) {
    xdotool("key --window " + window + " " + key);
    const int status = exitWithin(pid, kEndLimit);
    if (status < 0 && mustNotWait && titleOf(window).find("ended") != std::string::npos)
      ADD_FAILURE() << "the window waits to be read: " << titleOf(window);
    return status;
  }
  // Presses Ctrl+C; true once the window's title says the program has ended.
  bool breakAndWait(const std::string& window) {
    xdotool("key --window " + window + " ctrl+c");
    for (int i = 0; i < 200; ++i) {
      if (titleOf(window).find("ended: press a key") != std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  pid_t run(const std::string& program, std::vector<std::string> args) {
    args.insert(args.begin(), testing_support::programPath(program));
    return spawnOnDisplay(args, display_);
  }

  // The brightest grey (0 to 1) in an area of the screen as it is shown.
  double brightest(int x, int y, int w, int h) {
    const std::string area = std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) +
                             "+" + std::to_string(y);
    return std::atof(shellOutput("import -display " + display_ + " -window root -crop " + area +
                                 " +repage -colorspace gray -format '%[fx:maxima]' info: "
                                 "2>/dev/null")
                         .c_str());
  }

  std::string screen_ = "1024x768x24";
  std::string display_;
  std::unique_ptr<testing_support::XServer> server_;
};

// A screen wider than the picture, so that full screen shows bars.
class WideScreenOnX : public WindowOnX {
 protected:
  void SetUp() override {
    if (!haveTool("import")) GTEST_SKIP() << "needs ImageMagick's import";
    screen_ = "1280x720x24";
    WindowOnX::SetUp();
  }
};

TEST_F(WindowOnX, TheLastScreenStaysUntilAKey) {
  const pid_t pid = run("snowcells", {"--display=window", "--scale=1"});
  const std::string window = windowOf("snowcells");
  ASSERT_FALSE(window.empty());
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(breakAndWait(window));
  EXPECT_EQ(exitWithin(pid, 700ms), -1) << "closed before \"*Break*\" could be read";
  EXPECT_EQ(pressToEnd(pid, window, "space", false), 0);
}

TEST_F(WindowOnX, AClickClosesTheLastScreenToo) {
  const pid_t pid = run("snowcells", {"--display=window", "--scale=1"});
  const std::string window = windowOf("snowcells");
  ASSERT_FALSE(window.empty());
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(breakAndWait(window));
  EXPECT_EQ(exitWithin(pid, 700ms), -1);
  xdotool("mousemove --window " + window + " 100 100 click 1");
  EXPECT_EQ(exitWithin(pid, kEndLimit), 0);
}

// Nobody to wait for, or nothing left unread: the window closes at once.
// Each program has a server of its own, as a user's session would be.
struct EndCase {
  const char* program;
  std::vector<std::string> args;
  const char* key;
};

class ClosesAtOnceOnX : public WindowOnX, public testing::WithParamInterface<EndCase> {};

TEST_P(ClosesAtOnceOnX, WhereNothingIsLeftUnread) {
  const EndCase& c = GetParam();
  const pid_t pid = run(c.program, c.args);
  const std::string window = windowOf(c.program);
  ASSERT_FALSE(window.empty());
  std::this_thread::sleep_for(300ms);
  const int status = pressToEnd(pid, window, c.key, true);
  if (status < 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
  EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ClosesAtOnceOnX,
    testing::Values(
        EndCase{"snowcells", {"--display=window", "--scale=1", "--screenshot=/dev/null"}, "ctrl+c"},
        // glarebloom ends on the key it waited for.
        EndCase{"glarebloom", {"--display=window", "--scale=1"}, "x"},
        // The game asked for a name and the player stopped it instead.
        EndCase{"tarnhollow", {"--display=window", "--scale=1"}, "ctrl+c"}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.program); });

// With no window manager nobody acts on a request for full screen: the
// window itself must cover the screen and come back, and the picture be
// drawn for each size. The game's title is at the picture's top left.
TEST_F(WideScreenOnX, AltEnterFillsTheScreenAndGivesTheWindowBack) {
  const pid_t pid = run("tarnhollow", {"--display=window", "--scale=1"});
  const std::string window = windowOf("tarnhollow");
  ASSERT_FALSE(window.empty());
  std::this_thread::sleep_for(500ms);
  const std::string windowed = xdotool("getwindowgeometry " + window);
  // 640 x 480 in the middle of 1280 x 720: the title starts at (320, 120).
  EXPECT_GT(brightest(320, 120, 240, 16), 0.5);

  xdotool("key --window " + window + " alt+Return");
  std::this_thread::sleep_for(800ms);
  EXPECT_NE(xdotool("getwindowgeometry " + window).find("1280x720"), std::string::npos);
  // 960 x 720 between bars 160 wide: the title at (160, 0), scaled by 1.5.
  EXPECT_GT(brightest(160, 0, 360, 24), 0.5) << "the picture does not fill the screen";
  EXPECT_EQ(brightest(0, 0, 160, 720), 0) << "the left bar is not black";
  EXPECT_EQ(brightest(1120, 0, 160, 720), 0) << "the right bar is not black";

  xdotool("key --window " + window + " alt+Return");
  std::this_thread::sleep_for(800ms);
  EXPECT_EQ(xdotool("getwindowgeometry " + window), windowed);
  EXPECT_GT(brightest(320, 120, 240, 16), 0.5) << "the picture is cropped";
  EXPECT_EQ(brightest(0, 0, 320, 720), 0) << "the full-screen picture is left behind";

  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace
