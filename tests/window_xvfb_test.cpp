// Whole programs in a window on a real X server (Xvfb, no window manager),
// driven as a user would with xdotool: the last screen stays until it is
// dismissed, where the program did not wait for it to be read; Alt+Enter
// fills the screen and gives the window back, with nobody to help.
#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/program_runner.h"
#include "tests/required_tools.h"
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

// A tool that is missing skips a test, except where every test must run.
void needAToolNobodyHas() {
  SUITE_NEEDS(testing_support::haveTool("suite-no-such-tool"), "needs suite-no-such-tool");
}

TEST(RequiredTools, AMissingToolFailsWhereEveryTestMustRun) {
  const char* before = std::getenv("SUITE_REQUIRE_ALL_TESTS");
  const std::string saved = before ? before : "";
  setenv("SUITE_REQUIRE_ALL_TESTS", "1", 1);
  EXPECT_FATAL_FAILURE(needAToolNobodyHas(), "needs suite-no-such-tool");
  EXPECT_TRUE(testing_support::haveTool("sh"));
  if (before) {
    setenv("SUITE_REQUIRE_ALL_TESTS", saved.c_str(), 1);
  } else {
    unsetenv("SUITE_REQUIRE_ALL_TESTS");
  }
}

class WindowOnX : public testing::Test {
 protected:
  void SetUp() override {
    SUITE_NEEDS(haveTool("Xvfb") && haveTool("xdotool"), "needs Xvfb and xdotool");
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
    SUITE_NEEDS(testing_support::haveTool("import"), "needs ImageMagick's import");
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

// A recording into a pipe whose reader goes is a failed write, in a window
// as elsewhere: status 2 and the dump written, never the end by SIGPIPE.
TEST_F(WindowOnX, ARecordingIntoABrokenPipeEndsAsAFailedWrite) {
  testing_support::BrokenPipeRecording pipe("window_record");
  ASSERT_TRUE(pipe.made);
  const pid_t pid = run("tarnhollow", {"--display=window", "--scale=1", "--keys=" + pipe.keys,
                                       "--record=" + pipe.fifo, "--dump=" + pipe.dump});
  EXPECT_EQ(exitWithin(pid, kEndLimit), 2);
  pipe.leave();
  std::ifstream in(pipe.dump);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.rfind("screen mode=13", 0), 0u) << "no dump";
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

// The flare is black in every other frame and the program presents each
// frame twice (at the retrace, then after its copy); the window must show
// the blend of its frames, never the black half of the alternation. With
// the clock stopped every frame pair is the same, so every capture of the
// real window over a few seconds must be equally bright.
TEST_F(WideScreenOnX, TheFlareShowsSteadyNeverBlack) {
  const pid_t pid = run("glarebloom", {"--display=window", "--scale=1", "--time=40000"});
  const std::string window = windowOf("glarebloom");
  ASSERT_FALSE(window.empty());
  std::this_thread::sleep_for(1s);  // past the sprites' computation
  // 640 x 480 in the middle of 1280 x 720.
  const std::string crop = "640x480+320+120";
  std::vector<double> means;
  int black = 0;
  const auto start = Steady::now();
  while (Steady::now() - start < 2500ms || means.size() < 20) {
    const std::string out =
        shellOutput("import -display " + display_ + " -window root -crop " + crop +
                    " +repage -colorspace gray -format '%[fx:mean] "
                    "%[fx:maxima]' info: 2>/dev/null");
    double mean = 0, brightest = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "%lf %lf", &mean, &brightest), 2) << out;
    means.push_back(mean);
    if (brightest == 0) ++black;
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(black, 0) << "of " << means.size() << " captures were entirely black";
  const auto [low, high] = std::minmax_element(means.begin(), means.end());
  EXPECT_GT(*low, 0);
  EXPECT_LE(*high, *low * 1.1) << "the brightness swings between captures: from " << *low << " to "
                               << *high << " over " << means.size() << " captures";
}

// The processor time (user and system) a process has used, in seconds.
double cpuSeconds(pid_t pid) {
  const std::string stat = shellOutput("cat /proc/" + std::to_string(pid) + "/stat");
  // The fields after the command name, which is in parentheses.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::vector<std::string> fields;
  std::string field;
  for (size_t i = close + 2; i <= stat.size(); ++i) {
    if (i == stat.size() || stat[i] == ' ') {
      fields.push_back(field);
      field.clear();
    } else {
      field += stat[i];
    }
  }
  // utime and stime are the 14th and 15th fields, the 12th and 13th here.
  if (fields.size() < 13) return -1;
  return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The share of one core a process uses over `span`.
double coreShare(pid_t pid, std::chrono::milliseconds span) {
  const double before = cpuSeconds(pid);
  const auto start = Steady::now();
  std::this_thread::sleep_for(span);
  const double after = cpuSeconds(pid);
  const double wall = std::chrono::duration<double>(Steady::now() - start).count();
  return before < 0 || after < 0 ? -1 : (after - before) / wall;
}

// A desktop of 1280 x 1024, where winglow's window is 1280 x 960.
class DesktopOnX : public WindowOnX {
 protected:
  void SetUp() override {
    screen_ = "1280x1024x24";
    WindowOnX::SetUp();
  }
};

// Nothing is drawn more often than the display refreshes (Xvfb gives no
// rate: 60 Hz). Drawn by SDL's software renderer, winglow's window at its
// default size then takes a small share of a core; drawn as often as the
// program can (900 frames a second before) it took more than half of one.
TEST_F(DesktopOnX, WinglowDrawsAtTheDisplaysPace) {
  std::vector<std::string> args = {testing_support::programPath("winglow"), "--window"};
  setenv("SDL_RENDER_DRIVER", "software", 1);
  const pid_t pid = spawnOnDisplay(args, display_);
  unsetenv("SDL_RENDER_DRIVER");
  std::string window;
  for (int i = 0; i < 400 && window.empty(); ++i) {
    window = xdotool("search --onlyvisible --pid " + std::to_string(pid));
    if (window.empty()) std::this_thread::sleep_for(50ms);
  }
  ASSERT_FALSE(window.empty()) << "winglow opened no window";
  std::this_thread::sleep_for(1500ms);  // past the sprites' computation
  const double share = coreShare(pid, 3s);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_GE(share, 0);
  EXPECT_LE(share, 0.3) << "of a core for a 60 Hz window";
}

// A window nobody can see is not drawn, and an effect that runs flat out
// gives the processor up between its batches instead of computing for
// nobody; it goes on (the run is not stopped).
TEST_F(WindowOnX, AnEffectInAnUnseenWindowYieldsTheProcessor) {
  const pid_t pid = run("snowcells", {"--display=window", "--scale=1"});
  const std::string window = windowOf("snowcells");
  ASSERT_FALSE(window.empty());
  std::this_thread::sleep_for(300ms);
  xdotool("windowunmap " + window);
  std::this_thread::sleep_for(500ms);
  const double unseen = coreShare(pid, 2s);
  EXPECT_EQ(exitWithin(pid, 0ms), -1) << "the run ended";
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_GE(unseen, 0);
  EXPECT_LE(unseen, 0.25) << "of a core for a window nobody sees";
}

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

// In a window, as a person sees it: the title says how to see the keys,
// F1 shows them over the picture without ending the program (which ends at
// any key of its own), and F12 saves the picture, numbered, in the pictures
// folder, the title saying where; winglow's own window alike.
TEST_F(DesktopOnX, F1AndF12InEveryProgramsWindow) {
  struct Case {
    const char* program;
    const char* title;  // how the window's title begins
    std::vector<std::string> args;
    const char* endKey;
  };
  const std::vector<Case> cases = {
      {"glarebloom", "glarebloom", {"--display=window", "--scale=1"}, "q"},
      {"tarnhollow", "tarnhollow", {"--display=window", "--scale=1"}, "ctrl+c"},
      {"winglow", "Owlcode", {"--window", "--scale=1"}, "Escape"},
  };
  const std::string pictures = testing_support::privateTempPath("x-pictures");
  std::filesystem::remove_all(pictures);
  std::filesystem::create_directories(pictures);
  setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const pid_t pid = run(c.program, c.args);
    const std::string window = windowOf(c.title);
    ASSERT_FALSE(window.empty());
    std::string title;
    for (int i = 0; i < 100 && title.find("F1: keys") == std::string::npos; ++i) {
      std::this_thread::sleep_for(50ms);
      title = titleOf(window);
    }
    EXPECT_NE(title.find(" - F1: keys"), std::string::npos) << title;
    xdotool("key --window " + window + " F1");
    std::this_thread::sleep_for(300ms);
    xdotool("key --window " + window + " F12");
    const std::string shot = pictures + "/" + c.program + "-001.png";
    for (int i = 0; i < 100 && !std::filesystem::exists(shot); ++i)
      std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
    for (int i = 0; i < 40 && titleOf(window).find("saved") == std::string::npos; ++i)
      std::this_thread::sleep_for(50ms);
    EXPECT_NE(titleOf(window).find("saved " + shot), std::string::npos) << titleOf(window);
    // The list's closing key and the screenshot key end nothing.
    xdotool("key --window " + window + " space");
    EXPECT_EQ(exitWithin(pid, 300ms), -1) << "a key of the suite reached the program";
    EXPECT_EQ(pressToEnd(pid, window, c.endKey, false), 0);
  }
  unsetenv("XDG_PICTURES_DIR");
  std::filesystem::remove_all(pictures);
}

}  // namespace
