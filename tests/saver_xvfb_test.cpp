// The effects and the flares as screen savers on a real X server (Xvfb):
// drawn into the root window (--root), into another program's window
// (--window-id) and by XScreenSaver itself. Each shows its colours in the
// window it was given, follows that window's size at 4:3, ends at once on
// SIGTERM, by that signal, and leaves the window as it was; and each keeps
// the machine idle while it runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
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

constexpr int kWidth = 1280, kHeight = 1024;

// The processor time a process has used, in seconds (user and system).
double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  // The name in parentheses may hold spaces; the fields after it are plain.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

pid_t parentOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 2));
  std::string state;
  pid_t parent = 0;
  fields >> state >> parent;
  return parent;
}

// The processes whose program is `path` and that `ancestor` started, or
// its children did (other tests run the same programs meanwhile).
std::vector<pid_t> processesOf(const std::string& path, pid_t ancestor) {
  std::vector<pid_t> found;
  std::error_code ignored;
  const auto wanted = std::filesystem::canonical(path, ignored);
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto exe = std::filesystem::read_symlink(entry.path() / "exe", ignored);
    if (exe.empty() || exe != wanted) continue;
    const pid_t pid = std::stoi(name);
    for (pid_t p = pid; p > 1; p = parentOf(p))
      if (p == ancestor) {
        found.push_back(pid);
        break;
      }
  }
  return found;
}

// How many processes of `path` run as `uid`.
int hacksOf(const std::string& path, uid_t uid) {
  int n = 0;
  std::error_code ignored;
  const auto wanted = std::filesystem::canonical(path, ignored);
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    struct stat owner {};
    if (std::filesystem::read_symlink(entry.path() / "exe", ignored) == wanted &&
        stat(entry.path().c_str(), &owner) == 0 && owner.st_uid == uid)
      ++n;
  }
  return n;
}

struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  bool operator==(const Shot&) const = default;
  // Pixels of this colour in the area.
  long count(int r, int g, int b, int x0 = 0, int y0 = 0, int x1 = kWidth, int y1 = kHeight) const {
    long n = 0;
    for (int y = y0; y < y1 && y < h; ++y)
      for (int x = x0; x < x1 && x < w; ++x) {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        n += p[0] == r && p[1] == g && p[2] == b;
      }
    return n;
  }
  long lit(int x0 = 0, int y0 = 0, int x1 = kWidth, int y1 = kHeight) const {
    long n = 0;
    for (int y = y0; y < y1 && y < h; ++y)
      for (int x = x0; x < x1 && x < w; ++x) {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        n += (p[0] | p[1] | p[2]) != 0;
      }
    return n;
  }
};

// What the screen shows, whatever window it belongs to.
Shot grab(const std::string& display) {
  Shot shot;
  shot.rgb.reserve(static_cast<size_t>(kWidth) * kHeight * 3);
  const std::string raw = shellOutput("xwd -display " + display +
                                      " -root -silent | /usr/bin/convert xwd:- -depth 8 rgb:-");
  shot.rgb.assign(raw.begin(), raw.end());
  if (shot.rgb.size() == static_cast<size_t>(kWidth) * kHeight * 3) {
    shot.w = kWidth;
    shot.h = kHeight;
  }
  return shot;
}

// What each program shows for sure once it has run a second or two: the
// effect's dark grey (attribute 8), or any lit pixel of a flare.
struct Sight {
  const char* program;
  bool grey;
};
bool seen(const Shot& s, const Sight& sight, int x0 = 0, int y0 = 0, int x1 = kWidth,
          int y1 = kHeight) {
  return sight.grey ? s.count(85, 85, 85, x0, y0, x1, y1) > 500 : s.lit(x0, y0, x1, y1) > 500;
}

class SaverOnX : public testing::Test {
 protected:
  void SetUp() override {
    SUITE_NEEDS(haveTool("Xvfb") && haveTool("xwd") && haveTool("xwininfo"),
                "needs Xvfb, xwd and xwininfo");
    SUITE_NEEDS(access("/usr/bin/convert", X_OK) == 0, "needs ImageMagick's convert");
    server_ = std::make_unique<testing_support::XServer>(std::to_string(kWidth) + "x" +
                                                         std::to_string(kHeight) + "x24");
    display_ = server_->display();
    ASSERT_FALSE(display_.empty()) << "no X server could be started";
  }
  void TearDown() override {
    for (pid_t pid : others_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  // Waits until the screen shows `sight` in the area; the last shot.
  Shot waitToSee(const Sight& sight, int x0 = 0, int y0 = 0, int x1 = kWidth, int y1 = kHeight) {
    Shot s;
    for (int i = 0; i < 50; ++i) {
      std::this_thread::sleep_for(200ms);
      s = grab(display_);
      if (seen(s, sight, x0, y0, x1, y1)) break;
    }
    return s;
  }

  std::unique_ptr<testing_support::XServer> server_;
  std::string display_;
  std::vector<pid_t> others_;
};

constexpr Sight kSights[] = {{"snowcells", true}, {"glarebloom", false}, {"winglow", false}};

TEST_F(SaverOnX, OnTheRootItShowsAndEndsAtOnceOnSigterm) {
  for (const Sight& sight : kSights) {
    SCOPED_TRACE(sight.program);
    const Shot before = grab(display_);
    ASSERT_EQ(before.w, kWidth);
    const pid_t pid = testing_support::spawnOnDisplay(
        {testing_support::programPath(sight.program), "--root"}, display_);
    EXPECT_TRUE(seen(waitToSee(sight), sight)) << "nothing of it on the screen";
    kill(pid, SIGTERM);
    EXPECT_EQ(exitWithin(pid, 1000ms), 128 + SIGTERM) << "not ended by SIGTERM within a second";
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(grab(display_) == before) << "the root window is not as it was";
  }
}

// A window that is not there is said so, with the usual status of a run
// that cannot be had, instead of the X library's abrupt end.
TEST_F(SaverOnX, AWindowThatIsNotThereIsSaidSo) {
  for (const char* program : {"snowcells", "winglow"}) {
    const std::string out =
        shellOutput("DISPLAY=" + display_ + " " + testing_support::programPath(program) +
                    " --window-id=0x7ffffff 2>&1; echo status=$?");
    EXPECT_NE(out.find("there is no X window 0x7ffffff"), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("status=") + (program == std::string("winglow") ? "255" : "2")),
              std::string::npos)
        << out;
  }
}

// The window xlogo draws in (the child of its top-level window, which it
// covers), 400 x 300 inside a border of 1 at (100, 100); and the top-level
// window's id, which is resized.
struct Logo {
  std::string top, inner;
};
Logo openLogo(const std::string& display, std::vector<pid_t>& others) {
  others.push_back(
      testing_support::spawnOnDisplay({"xlogo", "-geometry", "400x300+100+100"}, display));
  const std::string xwininfo = "xwininfo -display " + display + " -int ";
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(50ms);
    const std::string info = shellOutput(xwininfo + "-name xlogo 2>/dev/null");
    const auto at = info.find("Window id: ");
    if (at == std::string::npos) continue;
    const std::string top = std::to_string(std::stoul(info.substr(at + 11)));
    const std::string tree = shellOutput(xwininfo + "-children -id " + top + " 2>/dev/null");
    const auto child = tree.find("child:");
    if (child == std::string::npos) continue;
    return {top,
            std::to_string(std::stoul(tree.substr(tree.find_first_of("0123456789", child + 6))))};
  }
  return {};
}

TEST_F(SaverOnX, InAWindowByIdItKeeps4To3AndFollowsTheSize) {
  SUITE_NEEDS(haveTool("xlogo") && haveTool("xdotool"), "needs xlogo and xdotool");
  const Logo logo = openLogo(display_, others_);
  ASSERT_FALSE(logo.inner.empty());
  constexpr int x = 101, y = 101;  // where the inner window lies
  const std::string xdotool = "DISPLAY=" + display_ + " xdotool windowsize " + logo.top;
  std::this_thread::sleep_for(300ms);
  const Shot before = grab(display_);
  for (const Sight& sight : {Sight{"snowcells", true}, Sight{"winglow", false}}) {
    SCOPED_TRACE(sight.program);
    const pid_t pid = testing_support::spawnOnDisplay(
        {testing_support::programPath(sight.program), "--window-id=" + logo.inner}, display_);
    Shot s = waitToSee(sight, x, y, x + 400, y + 300);
    EXPECT_TRUE(seen(s, sight, x, y, x + 400, y + 300)) << "nothing of it in the window";
    EXPECT_EQ(s.lit(0, 0, kWidth, y - 1) + s.lit(0, y + 301, kWidth, kHeight) +
                  s.lit(0, y - 1, x - 1, y + 301) + s.lit(x + 401, y - 1, kWidth, y + 301),
              0)
        << "it drew outside its window";
    EXPECT_NE(
        shellOutput("xwininfo -display " + display_ + " -id " + logo.inner).find("(has no name)"),
        std::string::npos)
        << "it named a window not its own";
    // A window a third as tall as it is wide: the picture, 400 x 300, in
    // the middle, with black bars of 300 at each side.
    shellOutput(xdotool + " 1000 300 2>/dev/null");
    waitToSee(sight, x + 300, y, x + 700, y + 300);
    std::this_thread::sleep_for(500ms);
    s = grab(display_);
    EXPECT_TRUE(seen(s, sight, x + 300, y, x + 700, y + 300)) << "the picture is not in the middle";
    EXPECT_EQ(s.lit(x, y, x + 296, y + 300) + s.lit(x + 704, y, x + 1000, y + 300), 0)
        << "no black bars";
    if (sight.grey) {
      EXPECT_TRUE(seen(s, sight, x + 300, y, x + 700, y + 40) &&
                  seen(s, sight, x + 300, y + 240, x + 700, y + 300))
          << "the picture does not fill the height";
    }
    shellOutput(xdotool + " 400 300 2>/dev/null");
    std::this_thread::sleep_for(300ms);
    kill(pid, SIGTERM);
    EXPECT_EQ(exitWithin(pid, 1000ms), 128 + SIGTERM);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(grab(display_) == before) << "xlogo's window is not as it was";
  }
}

// XScreenSaver refuses to start hacks as root: it runs as nobody then, and
// the hack must be one nobody can run.
struct Runner {
  std::vector<std::string> prefix;  // setpriv ..., or nothing
  uid_t uid = 0;
};
Runner saverUser() {
  if (getuid() != 0) return {{}, getuid()};
  return {{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"}, 65534};
}

// A copy of the program in a folder anyone may read, with the modules it
// loads beside it as an install lays them out; its path, or empty.
std::string copyForAnyone(const std::string& program, const std::string& name) {
  char folder[] = "/tmp/suite-hack-XXXXXX";
  if (!mkdtemp(folder)) return {};
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path tree(folder);
  const fs::path modules = tree / SUITE_MODULE_DIR;
  fs::create_directories(tree / "bin", error);
  if (!error) fs::create_directories(modules, error);
  if (!error) fs::copy_file(program, tree / "bin" / name, error);
  for (const auto& module :
       fs::directory_iterator(fs::path(SUITE_BINARY_DIR) / SUITE_MODULE_DIR, error))
    if (!error) fs::copy_file(module.path(), modules / module.path().filename(), error);
  // Every folder on the way readable and searchable by anyone.
  for (fs::path p = modules; !error && p != tree.parent_path(); p = p.parent_path())
    fs::permissions(p,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    error);
  if (!error)
    fs::permissions(tree / "bin",
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    error);
  return error ? std::string() : (tree / "bin" / name).string();
}

TEST_F(SaverOnX, XScreenSaverRunsTheHackAndEndsIt) {
  SUITE_NEEDS(haveTool("xscreensaver") && haveTool("xscreensaver-command"), "needs xscreensaver");
  const Runner runner = saverUser();
  SUITE_NEEDS(runner.prefix.empty() || haveTool("setpriv"), "needs setpriv");
  for (const Sight& sight : {Sight{"snowcells", true}, Sight{"winglow", false}}) {
    SCOPED_TRACE(sight.program);
    std::string hack = testing_support::programPath(sight.program);
    // The build tree's program, where the screen saver's user may run it;
    // else a copy of it and of the modules it loads, laid out as installed.
    std::vector<std::string> check = runner.prefix;
    check.insert(check.end(), {"test", "-x", hack});
    std::string line;
    for (const std::string& a : check) line += a + " ";
    if (std::system(line.c_str()) != 0) hack = copyForAnyone(hack, sight.program);
    ASSERT_FALSE(hack.empty()) << "no copy of the program for the screen saver's user";
    const std::string home = testing_support::privateTempPath(std::string("home-") + sight.program);
    std::filesystem::create_directories(home);
    std::ofstream(home + "/.xscreensaver") << "mode: one\nselected: 0\nlock: False\nfade: False\n"
                                              "unfade: False\nsplash: False\ntimeout: 600\n"
                                              "programs: "
                                           << hack << " --root \\n\n";
    if (runner.uid != getuid()) {
      ASSERT_EQ(chown(home.c_str(), runner.uid, runner.uid), 0);
      ASSERT_EQ(chown((home + "/.xscreensaver").c_str(), runner.uid, runner.uid), 0);
    }
    std::vector<std::string> argv = runner.prefix;
    argv.insert(argv.end(), {"xscreensaver", "-no-splash"});
    const pid_t saver = testing_support::spawnOnDisplay(argv, display_, {"HOME=" + home});
    others_.push_back(saver);
    const std::string command = "xscreensaver-command -display " + display_;
    bool up = false;
    for (int i = 0; i < 100 && !up; ++i) {
      std::this_thread::sleep_for(100ms);
      up = std::system((command + " -time >/dev/null 2>&1").c_str()) == 0;
    }
    ASSERT_TRUE(up) << "xscreensaver did not start";
    const Shot before = grab(display_);
    ASSERT_EQ(std::system((command + " -activate >/dev/null 2>&1").c_str()), 0);
    std::vector<pid_t> hacks;
    for (int i = 0; i < 100 && hacks.empty(); ++i) {
      std::this_thread::sleep_for(100ms);
      hacks = processesOf(hack, saver);
    }
    ASSERT_EQ(hacks.size(), 1u) << "xscreensaver did not start the hack";
    const Shot shown = waitToSee(sight);
    EXPECT_TRUE(seen(shown, sight)) << "nothing of it on the screen";
    // The screen saver's window is the screen, 1280 x 1024: the picture
    // is 1280 x 960, between black bars of 32.
    constexpr int kBar = (kHeight - kWidth * 3 / 4) / 2;
    EXPECT_EQ(shown.lit(0, 0, kWidth, kBar) + shown.lit(0, kHeight - kBar, kWidth, kHeight), 0)
        << "no black bars above and below";
    if (sight.grey) {
      EXPECT_TRUE(seen(shown, sight, 0, kBar, kWidth, kBar + 120))
          << "the picture does not start under the bar";
    }
    ASSERT_EQ(std::system((command + " -deactivate >/dev/null 2>&1").c_str()), 0);
    const auto end = Steady::now() + 1s;
    while (!processesOf(hack, saver).empty() && Steady::now() < end)
      std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(processesOf(hack, saver).empty())
        << "the hack still runs a second after -deactivate";
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(grab(display_) == before) << "the screen is not as it was";
    // Once the screen saver has gone, nothing of the hack is left: no
    // process of the hack's program runs as the screen saver's user (where
    // that is a user of its own; other tests run the same programs).
    kill(saver, SIGTERM);
    EXPECT_GE(exitWithin(saver, 5000ms), 0);
    others_.pop_back();
    if (runner.uid != getuid()) {
      EXPECT_EQ(hacksOf(hack, runner.uid), 0) << "a process of the hack is left";
    }
    if (hack != testing_support::programPath(sight.program)) {
      std::error_code ignored;
      std::filesystem::remove_all(std::filesystem::path(hack).parent_path().parent_path(), ignored);
    }
  }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kMostShare = 0.3;  // the sanitizers' checks cost their own
#else
constexpr double kMostShare = 0.1;
#endif

// Each program's share of a core while it runs for `seconds`, all at once.
std::vector<double> shares(const std::vector<std::vector<std::string>>& runs,
                           const std::string& display, std::chrono::seconds seconds) {
  std::vector<pid_t> pids;
  pids.reserve(runs.size());
  for (const auto& run : runs)
    pids.push_back(testing_support::spawnOnDisplay(run, display, {"SDL_RENDER_DRIVER=software"}));
  std::this_thread::sleep_for(1s);  // started and drawing
  std::vector<double> start;
  start.reserve(pids.size());
  for (pid_t pid : pids) start.push_back(cpuSeconds(pid));
  const auto from = Steady::now();
  std::this_thread::sleep_for(seconds);
  const double wall = std::chrono::duration<double>(Steady::now() - from).count();
  std::vector<double> out;
  out.reserve(pids.size());
  for (size_t i = 0; i < pids.size(); ++i) out.push_back((cpuSeconds(pids[i]) - start[i]) / wall);
  for (pid_t pid : pids) {
    kill(pid, SIGTERM);
    exitWithin(pid, 5000ms);
  }
  return out;
}

TEST_F(SaverOnX, EachKeepsTheMachineIdleAtFullScreenUnderSoftwareRendering) {
  const std::vector<std::string> programs{"sodweave",   "tidecell",  "cinderpit",  "dropvista",
                                          "emberchute", "snowcells", "glarebloom", "winglow"};
  std::vector<std::vector<std::string>> paced, unpaced;
  for (const std::string& p : programs) {
    const std::string path = testing_support::programPath(p);
    paced.push_back({path, "--root"});
    // The same program as fast as it goes: an effect unpaced on the root, a
    // flare in a full-screen window of its own.
    if (p == "glarebloom")
      unpaced.push_back({path, "--display=window", "--fullscreen"});
    else if (p == "winglow")
      unpaced.push_back({path});
    else
      unpaced.push_back({path, "--root", "--speed=max"});
  }
  const std::vector<double> light = shares(paced, display_, 4s);
  const std::vector<double> busy = shares(unpaced, display_, 2s);
  for (size_t i = 0; i < programs.size(); ++i) {
    std::printf("%-10s as a screen saver %.3f of a core, unpaced %.3f (ratio %.3f)\n",
                programs[i].c_str(), light[i], busy[i], busy[i] > 0 ? light[i] / busy[i] : 0.0);
    EXPECT_LE(light[i], kMostShare) << programs[i];
  }
}

}  // namespace
