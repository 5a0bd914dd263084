// The terminal back-end in a pseudo-terminal: it leaves the terminal as it
// found it on every way out, waits for a larger terminal, sleeps while it
// waits for a key, and refuses what is not a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_display.h"
#include "console/terminal/terminal_display.h"
#include "tests/dump_screen.h"
#include "tests/png_reader.h"
#include "tests/program_runner.h"

namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

// The terminal's modes as `stty -g` prints them.
std::string sttyG(const termios& t) {
  char buffer[64];
  std::string s;
  std::snprintf(buffer, sizeof buffer, "%x:%x:%x:%x", t.c_iflag, t.c_oflag, t.c_cflag, t.c_lflag);
  s = buffer;
  for (cc_t c : t.c_cc) {
    std::snprintf(buffer, sizeof buffer, ":%x", c);
    s += buffer;
  }
  return s;
}

std::string modesOf(int fd) {
  termios t{};
  tcgetattr(fd, &t);
  return sttyG(t);
}

volatile sig_atomic_t gForegroundAsked = 0;
void askForeground(int) {
  gForegroundAsked = 1;
}

// A program run on a pseudo-terminal that is its controlling terminal.
struct PtyRun {
  int master = -1, slave = -1;
  pid_t pid = -1;
  std::string output;
  std::string modesBefore;

  // The program's own process; with `asJob` it runs as a shell runs a
  // job: in a process group of its own under a parent that waits for it,
  // so that a stop is a real stop. With `shell` as well, the parent takes
  // the terminal back when the job stops, as a shell does, and gives it to
  // the job again and continues it (`fg`) on SIGUSR1.
  pid_t job = -1;

  // `env`: NAME=VALUE settings of the program's own (an empty value unsets).
  PtyRun(const std::string& program, const std::vector<std::string>& args, winsize size,
         bool asJob = false, bool shell = false, const std::vector<std::string>& env = {}) {
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
    modesBefore = modesOf(slave);
    int report[2];
    if (pipe(report) != 0) throw std::runtime_error("pipe");
    pid = fork();
    if (pid == 0) {
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
      dup2(slave, 0), dup2(slave, 1), dup2(slave, 2);
      close(master);
      close(report[0]);
      rlimit none{0, 0};
      setrlimit(RLIMIT_CORE, &none);  // the crashes leave no core files
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      unsetenv("COLORTERM");
      for (const std::string& setting : env) {
        const size_t equals = setting.find('=');
        const std::string name = setting.substr(0, equals), value = setting.substr(equals + 1);
        if (value.empty()) {
          unsetenv(name.c_str());
        } else {
          setenv(name.c_str(), value.c_str(), 1);
        }
      }
      pid_t self = getpid();
      if (asJob) {
        self = fork();
        if (self == 0) {
          signal(SIGTTOU, SIG_IGN);
          setpgid(0, 0);
          tcsetpgrp(0, getpid());
          signal(SIGTTOU, SIG_DFL);
          execv(program.c_str(), argv.data());
          _exit(127);
        }
      }
      [[maybe_unused]] ssize_t n = write(report[1], &self, sizeof self);
      if (asJob) {
        int status = 0;
        if (shell) {
          signal(SIGTTOU, SIG_IGN);
          struct sigaction fg {};
          fg.sa_handler = askForeground;
          sigaction(SIGUSR1, &fg, nullptr);
        }
        for (;;) {
          const pid_t got = waitpid(self, &status, shell ? WUNTRACED : 0);
          if (got < 0 && errno == EINTR) {
            if (gForegroundAsked) {
              gForegroundAsked = 0;
              tcsetpgrp(0, self);
              kill(self, SIGCONT);
            }
            continue;
          }
          if (got > 0 && WIFSTOPPED(status)) {
            tcsetpgrp(0, getpgrp());
            continue;
          }
          break;
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
      }
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(report[1]);
    if (read(report[0], &job, sizeof job) != sizeof job) job = pid;
    close(report[0]);
  }
  ~PtyRun() {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
      if (job != pid) kill(job, SIGKILL);
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    close(master);
    close(slave);
  }
  // Reads until `text` has appeared after `from`; returns where it starts.
  size_t readUntil(const std::string& text, size_t from = 0, std::chrono::milliseconds limit = 5s) {
    const auto end = Steady::now() + limit;
    for (;;) {
      if (auto at = output.find(text, from); at != std::string::npos) return at;
      if (Steady::now() > end) return std::string::npos;
      readSome(50);
    }
  }
  // Returns whether anything was read.
  bool readSome(int waitMs) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, waitMs) > 0) {
      char buffer[65536];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) output.append(buffer, static_cast<size_t>(n));
      return n > 0;
    }
    return false;
  }
  void type(const std::string& bytes) {
    [[maybe_unused]] ssize_t n = write(master, bytes.data(), bytes.size());
  }
  // Waits until the process group `group` has the terminal, as the shell
  // has it once it has seen its job stop.
  bool waitForForeground(pid_t group) {
    for (int i = 0; i < 200; ++i) {
      if (tcgetpgrp(master) == group) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  // Waits for the end, reading what is left; returns the wait status.
  int finish(std::chrono::milliseconds limit = 5s) {
    const auto end = Steady::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (Steady::now() > end) return -1;
      readSome(20);
    }
    pid = -1;
    // The pseudo-terminal hands over the last screen in many small pieces.
    while (readSome(10)) {
    }
    return status;
  }
};

bool leftTerminalClean(const std::string& out) {
  const size_t entered = out.rfind("\x1b[?1049h"), left = out.rfind("\x1b[?1049l");
  const size_t hidden = out.rfind("\x1b[?25l"), shown = out.rfind("\x1b[?25h");
  return entered != std::string::npos && left != std::string::npos && left > entered &&
         hidden != std::string::npos && shown != std::string::npos && shown > hidden;
}

// Ctrl+C, the player's ordinary way to stop: the program ends with status 0.
void endWithCtrlC(PtyRun& run) {
  run.type("\x03");
  const int status = run.finish();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

constexpr winsize kRoomy{60, 100, 0, 0};

// Under AddressSanitizer a real fault goes on to the sanitizer's own handler
// (the back-end hands a signal on to the handler that was there before),
// which reports it and exits with status 1 instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFaultsGoToSanitizer = true;
#else
constexpr bool kFaultsGoToSanitizer = false;
#endif

TEST(TerminalPty, TerminalIsLeftAsFoundOnEveryWayOut) {
  struct Case {
    const char* name;
    std::string program;
    std::vector<std::string> args;
    int signal;        // sent once the first frame is up (0: none)
    std::string keys;  // typed once the first frame is up
    int exitCode;      // -1: ended by a signal
    int endSignal;
  };
  const std::string snow = testing_support::programPath("snowcells");
  const std::string probe = SUITE_BINARY_DIR "/tests/terminal_probe";
  const std::vector<Case> cases = {
      {"Ctrl+C in snowcells", snow, {"--display=terminal"}, 0, "\x03", 0, 0},
      {"normal end of the probe", probe, {"wait"}, 0, "x", 0, 0},
      {"SIGTERM", snow, {"--display=terminal"}, SIGTERM, "", -1, SIGTERM},
      {"SIGHUP", snow, {"--display=terminal"}, SIGHUP, "", -1, SIGHUP},
      {"SIGINT", snow, {"--display=terminal"}, SIGINT, "", -1, SIGINT},
      {"SIGQUIT", snow, {"--display=terminal"}, SIGQUIT, "", -1, SIGQUIT},
      // Every other signal that ends a process by default ends it the same.
      {"SIGUSR1", snow, {"--display=terminal"}, SIGUSR1, "", -1, SIGUSR1},
      {"SIGUSR2", snow, {"--display=terminal"}, SIGUSR2, "", -1, SIGUSR2},
      {"SIGALRM", snow, {"--display=terminal"}, SIGALRM, "", -1, SIGALRM},
      {"SIGVTALRM", snow, {"--display=terminal"}, SIGVTALRM, "", -1, SIGVTALRM},
      {"SIGPROF", snow, {"--display=terminal"}, SIGPROF, "", -1, SIGPROF},
      {"SIGXCPU", snow, {"--display=terminal"}, SIGXCPU, "", -1, SIGXCPU},
      {"SIGXFSZ", snow, {"--display=terminal"}, SIGXFSZ, "", -1, SIGXFSZ},
      {"SIGPIPE", snow, {"--display=terminal"}, SIGPIPE, "", -1, SIGPIPE},
      {"a real-time signal", snow, {"--display=terminal"}, SIGRTMIN + 3, "", -1, SIGRTMIN + 3},
      {"a real crash", probe, {"crash"}, 0, "", -1, SIGSEGV},
      {"an uncaught exception", probe, {"throw"}, 0, "", -1, SIGABRT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyRun run(c.program, c.args, kRoomy);
    ASSERT_NE(run.readUntil("\x1b[?2026l"), std::string::npos) << "no first frame";
    if (c.signal) kill(run.pid, c.signal);
    if (!c.keys.empty()) run.type(c.keys);
    const int status = run.finish();
    if (kFaultsGoToSanitizer && c.endSignal == SIGSEGV) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
    } else if (c.exitCode >= 0) {
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), c.endSignal);
    }
    EXPECT_EQ(modesOf(run.slave), run.modesBefore);
    EXPECT_TRUE(leftTerminalClean(run.output)) << testing::PrintToString(
        run.output.substr(run.output.size() > 200 ? run.output.size() - 200 : 0));
  }
}

// A terminal that stops reading (a stalled link) loses the picture that was
// still queued for it, never the codes that give it back.
TEST(TerminalPty, AStalledTerminalStillGetsTheRestore) {
  PtyRun run(testing_support::programPath("snowcells"), {"--display=terminal"}, kRoomy);
  ASSERT_NE(run.readUntil("\x1b[?2026l"), std::string::npos);
  std::this_thread::sleep_for(1s);  // snow fills what the terminal would hold
  run.type("\x03");
  // Nothing is read until the program has ended.
  int status = 0;
  const auto end = Steady::now() + 10s;
  while (waitpid(run.pid, &status, WNOHANG) == 0 && Steady::now() < end)
    std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  run.pid = -1;
  while (run.readSome(50)) {
  }
  EXPECT_EQ(modesOf(run.slave), run.modesBefore);
  EXPECT_TRUE(leftTerminalClean(run.output)) << testing::PrintToString(
      run.output.substr(run.output.size() > 200 ? run.output.size() - 200 : 0));
}

// The state letter of a process in /proc: 'T' when stopped.
char processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

bool becomesStopped(pid_t pid) {
  for (int i = 0; i < 200; ++i) {
    if (processState(pid) == 'T') return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST(TerminalPty, SuspendGivesTheTerminalBackAndResumeRedraws) {
  PtyRun run(testing_support::programPath("snowcells"), {"--display=terminal"}, kRoomy, true);
  ASSERT_NE(run.readUntil("\x1b[?2026l"), std::string::npos);
  kill(run.job, SIGTSTP);
  const size_t left = run.readUntil("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  ASSERT_TRUE(becomesStopped(run.job));
  EXPECT_EQ(modesOf(run.slave), run.modesBefore) << "while stopped";
  EXPECT_NE(run.output.find("\x1b[?25h", left - 20), std::string::npos) << "cursor shown";
  kill(run.job, SIGCONT);
  const size_t back = run.readUntil("\x1b[?1049h", left);
  ASSERT_NE(back, std::string::npos);
  EXPECT_NE(run.readUntil("\x1b[2J", back), std::string::npos) << "no full redraw";
  EXPECT_NE(run.readUntil("\xe2\x96", back), std::string::npos) << "no snow after the resume";
  endWithCtrlC(run);
  EXPECT_EQ(modesOf(run.slave), run.modesBefore);
  EXPECT_TRUE(leftTerminalClean(run.output));
}

// Stopped and continued while the shell has the terminal, the program draws
// nothing over the shell: it stops again until it is in the foreground.
TEST(TerminalPty, ContinuedInTheBackgroundItWaitsForTheForeground) {
  PtyRun run(testing_support::programPath("snowcells"), {"--display=terminal"}, kRoomy, true, true);
  ASSERT_NE(run.readUntil("\x1b[?2026l"), std::string::npos);
  kill(run.job, SIGSTOP);
  ASSERT_TRUE(becomesStopped(run.job));
  ASSERT_TRUE(run.waitForForeground(run.pid)) << "the shell has the terminal";
  while (run.readSome(200)) {
  }
  const size_t stopped = run.output.size();
  kill(run.job, SIGCONT);
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(becomesStopped(run.job)) << "runs on in the background";
  for (const auto end = Steady::now() + 500ms; Steady::now() < end;) run.readSome(50);
  EXPECT_EQ(run.output.find("\xe2\x96", stopped), std::string::npos) << "drew over the shell";
  kill(run.pid, SIGUSR1);  // fg
  EXPECT_NE(run.readUntil("\x1b[2J", stopped), std::string::npos) << "no full redraw";
  EXPECT_NE(run.readUntil("\xe2\x96", stopped), std::string::npos) << "no snow in the foreground";
  endWithCtrlC(run);
  EXPECT_TRUE(leftTerminalClean(run.output));
}

// A resize while stopped reaches the shell, not the program: on the resume
// it asks the size again, here to find the terminal too small.
TEST(TerminalPty, AResizeWhileSuspendedIsNoticedOnResume) {
  PtyRun run(testing_support::programPath("snowcells"), {"--display=terminal"}, kRoomy, true, true);
  ASSERT_NE(run.readUntil("\x1b[?2026l"), std::string::npos);
  kill(run.job, SIGTSTP);
  ASSERT_TRUE(becomesStopped(run.job));
  ASSERT_TRUE(run.waitForForeground(run.pid)) << "the shell has the terminal";
  const size_t stopped = run.output.size();
  winsize small{20, 60, 0, 0};
  ioctl(run.master, TIOCSWINSZ, &small);
  kill(run.pid, SIGUSR1);  // fg
  EXPECT_NE(run.readUntil("this one is 60 x 20", stopped), std::string::npos);
  endWithCtrlC(run);
  EXPECT_TRUE(leftTerminalClean(run.output));
}

TEST(TerminalPty, LastScreenStaysInTheNormalScreen) {
  PtyRun run(testing_support::programPath("snowcells"), {"--display=terminal"}, kRoomy);
  // Some snow on the screen first: a loaded machine may show the first
  // picture before any has fallen.
  const size_t snow = run.readUntil("\xe2\x96\x91");
  ASSERT_NE(snow, std::string::npos);
  ASSERT_NE(run.readUntil("\x1b[?2026l", snow), std::string::npos);
  run.type("\x03");
  ASSERT_TRUE(WIFEXITED(run.finish()));
  const size_t left = run.output.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  const std::string after = run.output.substr(left);
  EXPECT_NE(after.find("*Break*"), std::string::npos);
  EXPECT_NE(after.find("\xe2\x96\x91"), std::string::npos) << "the snow is still there";
  // The line ends pass through the terminal's own output processing.
  EXPECT_NE(after.find("\x1b[0m\r", after.size() - 12), std::string::npos)
      << "ends with the colours reset";
}

TEST(TerminalPty, TooSmallTerminalPausesUntilItIsLargeEnough) {
  struct Case {
    const char* name;
    bool enlarge;
    int exitCode;
    unsigned short cols;
  };
  // Stopping at the notice is an ordinary end: status 0, the terminal
  // clean, and nothing of the screen that was never shown printed after it.
  // On a terminal narrower than the notice its lines wrap, keeping each
  // size whole.
  const std::vector<Case> cases = {{"enlarged, then Ctrl+C", true, 0, 60},
                                   {"Ctrl+C while too small", false, 0, 60},
                                   {"12 columns", false, 0, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyRun run(testing_support::programPath("snowcells"), {"--display=terminal"},
               winsize{20, c.cols, 0, 0});
    const size_t notice = run.readUntil(std::to_string(c.cols) + " x 20");
    ASSERT_NE(notice, std::string::npos);
    EXPECT_NE(run.output.find("80 x 50"), std::string::npos);
    // No snow is drawn while it waits.
    EXPECT_EQ(run.output.find("\xe2\x96\x91"), std::string::npos);
    if (c.enlarge) {
      winsize roomy = kRoomy;
      ioctl(run.master, TIOCSWINSZ, &roomy);
      EXPECT_NE(run.readUntil("\xe2\x96\x91", notice), std::string::npos) << "did not go on";
    }
    run.type("\x03");
    const int status = run.finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    const size_t left = run.output.rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos);
    const std::string after = run.output.substr(left);
    // The last screen is left behind only where it was shown.
    EXPECT_EQ(after.find("*Break*") != std::string::npos, c.enlarge);
    EXPECT_EQ(after.find("\xe2\x96\x91") != std::string::npos, c.enlarge);
    EXPECT_EQ(run.output.find("Illegal function call"), std::string::npos);
    EXPECT_EQ(modesOf(run.slave), run.modesBefore);
    EXPECT_TRUE(leftTerminalClean(run.output));
  }
}

// Reads until the program has sent nothing for a while: it waits for a key.
void readUntilQuiet(PtyRun& run) {
  const auto end = Steady::now() + 5s;
  while (run.readSome(300) && Steady::now() < end) {
  }
}

// A name pasted, or sent by tmux in one piece, reaches the program in one
// read; every key of it is taken.
TEST(TerminalPty, KeysTypedInOneBurstAreAllTaken) {
  const std::string dump = testing_support::privateTempPath("terminal_burst.dump");
  PtyRun run(testing_support::programPath("tarnhollow"),
             {"--display=terminal", "--seed=7", "--dump=" + dump}, kRoomy);
  ASSERT_NE(run.readUntil("\x1b[?2026l"), std::string::npos) << "no first frame";
  readUntilQuiet(run);
  run.type("Bob\r");
  readUntilQuiet(run);
  run.type("H");
  readUntilQuiet(run);
  run.type("\x03");
  const int status = run.finish();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(dump);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const testing_support::DumpScreen screen = testing_support::readDumpScreen(text);
  EXPECT_TRUE(screen.shows("Bob  Level:")) << screen.row(1);
  std::remove(dump.c_str());
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(TerminalPty, AGamePlayedAndRecordedReplaysToTheSameScreen) {
  // No seed is given: the clock's seed goes into the recording.
  const std::string record = testing_support::privateTempPath("terminal_record.keys");
  const std::string played = testing_support::privateTempPath("terminal_played.dump");
  PtyRun run(testing_support::programPath("tarnhollow"),
             {"--display=terminal", "--record=" + record, "--dump=" + played}, kRoomy);
  ASSERT_NE(run.readUntil("\x1b[?2026l"), std::string::npos) << "no first frame";
  readUntilQuiet(run);
  for (const char* keys : {"Ann\r", "\x1b[C", " ", "\x1b[B", " ", "H", " "}) {
    run.type(keys);
    readUntilQuiet(run);
  }
  run.type("\x03");
  const int status = run.finish();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  const std::string recording = fileText(record);
  EXPECT_EQ(recording.rfind("{Seed ", 0), 0u) << recording;
  EXPECT_NE(recording.find("Ann{Enter}\n{Right} {Down} H {Break}"), std::string::npos) << recording;

  const auto replay = testing_support::runProgram(
      "tarnhollow", {"--display=headless", "--keys=" + record, "--dump=-"});
  EXPECT_EQ(replay.exitStatus, 0) << replay.err;
  EXPECT_EQ(replay.out, fileText(played));
  std::remove(record.c_str());
  std::remove(played.c_str());
}

// The terminal takes SIGPIPE for its own restore; a recording into a pipe
// whose reader goes is still a failed write: the run ends with status 2, the
// terminal restored and the dump written.
TEST(TerminalPty, ARecordingIntoABrokenPipeEndsAsAFailedWrite) {
  testing_support::BrokenPipeRecording pipe("terminal_record");
  ASSERT_TRUE(pipe.made);
  PtyRun run(
      testing_support::programPath("tarnhollow"),
      {"--display=terminal", "--keys=" + pipe.keys, "--record=" + pipe.fifo, "--dump=" + pipe.dump},
      kRoomy);
  const int status = run.finish(20s);
  pipe.leave();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_TRUE(leftTerminalClean(run.output));
  EXPECT_NE(run.output.find("cannot write the recording " + pipe.fifo + ": Broken pipe"),
            std::string::npos);
  EXPECT_EQ(fileText(pipe.dump).rfind("screen mode=13", 0), 0u) << "no dump";
}

TEST(TerminalPty, APacedScriptStillAnswersCtrlC) {
  const std::string script = testing_support::writeTempFile("paced.keys", "Bob{Enter}HHHHHHHH");
  PtyRun run(testing_support::programPath("tarnhollow"),
             {"--display=terminal", "--seed=3", "--keys=" + script, "--key-delay=10000"}, kRoomy);
  ASSERT_NE(run.readUntil("\x1b[?2026l"), std::string::npos) << "no first frame";
  const auto typed = Steady::now();
  run.type("\x03");
  const int status = run.finish();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(Steady::now() - typed, 2s);  // not after the ten seconds of the first key
  EXPECT_TRUE(leftTerminalClean(run.output));
}

TEST(TerminalPty, NotATerminalIsABadCommandLine) {
  const auto run = testing_support::runProgram("snowcells", {"--display=terminal"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.err.find("not a terminal"), std::string::npos) << run.err;
}

// A terminal that cannot move its cursor is refused with a reason, and
// auto does not pick it.
TEST(TerminalPty, ADumbTerminalIsRefused) {
  setenv("TERM", "dumb", 1);
  PtyRun asked(testing_support::programPath("snowcells"), {"--display=terminal"}, kRoomy);
  int status = asked.finish();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(asked.output.find("TERM=dumb"), std::string::npos) << asked.output;
  EXPECT_EQ(asked.output.find("\x1b[?1049h"), std::string::npos);
  PtyRun automatic(testing_support::programPath("snowcells"), {"--passes=3"}, kRoomy);
  status = automatic.finish();
  unsetenv("TERM");
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(automatic.output.find("\x1b[?1049h"), std::string::npos) << "took the terminal";
  EXPECT_NE(automatic.output.find("running without a display"), std::string::npos);
}

// F1 shows the keys over the picture; neither F1 nor the key that closes
// the list reaches the game, and the game's screen never holds the list.
TEST(TerminalPty, F1ShowsTheKeysOverThePicture) {
  const std::string text = testing_support::writeTempFile("f1.txt", "");
  PtyRun run(testing_support::programPath("tarnhollow"),
             {"--display=terminal", "--seed=1", "--dump-text=" + text}, winsize{30, 60, 0, 0});
  ASSERT_NE(run.readUntil("What is your name"), std::string::npos);
  // 30 rows leave room under the picture to say how.
  EXPECT_NE(run.readUntil("F1: keys"), std::string::npos);
  run.type("\x1bOP");
  const size_t shown = run.readUntil("closes");
  ASSERT_NE(shown, std::string::npos);
  run.type("q");
  ASSERT_NE(run.readUntil("your", shown), std::string::npos) << "not closed";
  run.type("Bob\r");
  std::this_thread::sleep_for(300ms);
  run.type("H");  // the hero's record, with his name
  EXPECT_NE(run.readUntil("Level:1", shown), std::string::npos);
  run.type("\x03");
  run.finish();
  std::ifstream in(text);
  const std::string dumped((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(dumped.substr(0, 13), "Bob  Level:1\n") << dumped;
  EXPECT_EQ(dumped.find("F1"), std::string::npos) << dumped;
}

// The colour codes a program sends: each SGR parameter list sorted into
// what kind of colour it names.
struct ColourCodes {
  int truecolour = 0, indexed = 0, basic = 0, bright = 0, reverse = 0;
};

ColourCodes colourCodesIn(const std::string& out) {
  ColourCodes codes;
  for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    const size_t end = out.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || out[end] != 'm') continue;
    std::vector<int> params;
    for (size_t p = at + 2; p <= end;) {
      const size_t stop = out.find_first_of(";m", p);
      params.push_back(stop > p ? std::stoi(out.substr(p, stop - p)) : 0);
      p = stop + 1;
    }
    for (size_t i = 0; i < params.size(); ++i) {
      const int v = params[i];
      if ((v == 38 || v == 48) && i + 1 < params.size()) {
        (params[i + 1] == 2 ? codes.truecolour : codes.indexed)++;
        i += params[i + 1] == 2 ? 4 : 2;
      } else if ((v >= 30 && v <= 37) || (v >= 40 && v <= 47)) {
        ++codes.basic;
      } else if ((v >= 90 && v <= 97) || (v >= 100 && v <= 107)) {
        ++codes.bright;
      } else if (v == 7 || v == 27) {
        ++codes.reverse;
      }
    }
  }
  return codes;
}

// The colours follow the terminal: its terminfo entry, or COLORTERM for
// 24-bit. cinderpit's magma holds bright and dark colours of every kind.
TEST(TerminalPty, ColoursFollowTheTerminal) {
  enum Kind { True, Indexed, Basic8, None };
  struct Case {
    const char* term;
    const char* colorterm;
    Kind kind;
  };
  const std::vector<Case> cases = {
      {"xterm-256color", "", Indexed},
      {"xterm-256color", "truecolor", True},
      {"tmux-256color", "24bit", True},
      {"xterm", "", Basic8},
      {"linux", "", Basic8},
      {"vt100", "", None},
      {"vt100", "truecolor", True},
      {"no-such-terminal", "", Basic8},
      {"no-such-256color", "", Indexed},
      {"xterm-256color", "yes", Indexed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " COLORTERM=" + c.colorterm);
    PtyRun run(testing_support::programPath("cinderpit"), {"--display=terminal"}, kRoomy, false,
               false, {std::string("TERM=") + c.term, std::string("COLORTERM=") + c.colorterm});
    ASSERT_NE(run.readUntil("\x1b[?2026l"), std::string::npos) << "no first frame";
    std::this_thread::sleep_for(300ms);
    run.readSome(50);
    endWithCtrlC(run);
    const ColourCodes codes = colourCodesIn(run.output);
    EXPECT_EQ(codes.truecolour > 0, c.kind == True) << codes.truecolour;
    EXPECT_EQ(codes.indexed > 0, c.kind == Indexed) << codes.indexed;
    EXPECT_EQ(codes.basic > 0, c.kind == Basic8) << codes.basic;
    EXPECT_EQ(codes.bright, 0) << "bright colours on a terminal of 8 or 256";
    // Without colours the light cells are shown in reverse video.
    EXPECT_EQ(codes.reverse > 0, c.kind == None) << codes.reverse;
    EXPECT_TRUE(leftTerminalClean(run.output));
  }
}

// The terminal's title says how to get the keys, where the terminal has a
// title, and goes back to what it was at the end.
TEST(TerminalPty, TheTitleNamesTheProgramAndF1) {
  struct Case {
    const char* term;
    const char* setTitle;  // null: no title is sent
  };
  const std::vector<Case> cases = {{"xterm-256color", "\x1b]2;glarebloom - F1: keys\x07"},
                                   {"tmux-256color", "\x1b]0;glarebloom - F1: keys\x07"},
                                   {"linux", nullptr},
                                   {"vt100", nullptr}};
  const std::string pictures = testing_support::privateTempPath("title-pictures");
  std::filesystem::create_directories(pictures);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    PtyRun run(testing_support::programPath("glarebloom"), {"--display=terminal"}, kRoomy, false,
               false, {std::string("TERM=") + c.term, "XDG_PICTURES_DIR=" + pictures});
    ASSERT_NE(run.readUntil("\x1b[?2026l"), std::string::npos) << "no first frame";
    run.type("\x1b[24~");  // F12 is no key to end it on
    run.readSome(200);
    endWithCtrlC(run);
    const size_t saved = run.output.find("\x1b[22;0t"), restored = run.output.rfind("\x1b[23;0t");
    ASSERT_NE(saved, std::string::npos);
    ASSERT_NE(restored, std::string::npos);
    if (c.setTitle) {
      const size_t title = run.output.find(c.setTitle);
      EXPECT_NE(title, std::string::npos);
      EXPECT_LT(saved, title);
      EXPECT_LT(title, restored);
    } else {
      EXPECT_EQ(run.output.find("\x1b]"), std::string::npos) << "a title the terminal may print";
    }
  }
  std::filesystem::remove_all(pictures);
}

// Over the flare's pixels the list is text, in its own colours, not half
// blocks through the program's grey palette; the flare goes on around it.
TEST(TerminalPty, F1OverThePixelPictureIsText) {
  PtyRun run(testing_support::programPath("glarebloom"), {"--display=terminal", "--time=40000"},
             winsize{24, 80, 0, 0}, false, false, {"COLORTERM=truecolor"});
  ASSERT_NE(run.readUntil("\x1b[?2026l"), std::string::npos) << "no first frame";
  const size_t pressed = run.output.size();
  run.type("\x1bOP");
  const size_t shown = run.readUntil("Any key closes this list.", pressed);
  ASSERT_NE(shown, std::string::npos);
  // The box's blue and the keys' yellow, which glarebloom's greys are not.
  EXPECT_NE(run.output.find("48;2;0;0;170", pressed), std::string::npos);
  EXPECT_NE(run.output.find("38;2;255;255;85", pressed), std::string::npos);
  EXPECT_NE(run.output.find("F12", pressed), std::string::npos);
  // Still running: F1 and the key that closes the list end nothing.
  run.type("q");
  run.readSome(300);
  EXPECT_EQ(waitpid(run.pid, nullptr, WNOHANG), 0) << "a key of the list ended the flare";
  endWithCtrlC(run);
}

// F12 saves the picture in the pictures folder and says so; the game takes
// nothing of it, its screen and its recording stay as they are, and a
// second F12 never overwrites the first.
TEST(TerminalPty, F12SavesTheScreenAndTheGameNeverSeesIt) {
  const std::string pictures = testing_support::privateTempPath("pictures");
  std::filesystem::remove_all(pictures);
  std::filesystem::create_directories(pictures);
  const std::string record = testing_support::privateTempPath("f12.keys");
  const std::string dump = testing_support::privateTempPath("f12.dump");
  PtyRun run(testing_support::programPath("tarnhollow"),
             {"--display=terminal", "--seed=5", "--record=" + record, "--dump=" + dump},
             winsize{30, 60, 0, 0}, false, false,
             {"XDG_PICTURES_DIR=" + pictures, "TERM=xterm-256color"});
  ASSERT_NE(run.readUntil("What is your name"), std::string::npos);
  readUntilQuiet(run);
  run.type("Al\x1b[24~");
  ASSERT_NE(run.readUntil("tarnhollow-001.png"), std::string::npos) << "no notice";
  run.type("\x1b[24~");
  ASSERT_NE(run.readUntil("tarnhollow-002.png"), std::string::npos) << "no second notice";
  run.type("\r");
  readUntilQuiet(run);
  endWithCtrlC(run);
  EXPECT_TRUE(std::filesystem::exists(pictures + "/tarnhollow-001.png"));
  EXPECT_TRUE(std::filesystem::exists(pictures + "/tarnhollow-002.png"));
  // The notice went in the title.
  EXPECT_NE(run.output.find("\x1b]2;tarnhollow - saved " + pictures + "/tarnhollow-001.png\x07"),
            std::string::npos);
  EXPECT_EQ(fileText(record).find("F12"), std::string::npos) << fileText(record);
  EXPECT_NE(fileText(record).find("Al{Enter}"), std::string::npos) << fileText(record);
  // The screenshot is the program's screen when F12 came: the name typed.
  const testing_support::Picture shot = testing_support::readPng(pictures + "/tarnhollow-001.png");
  EXPECT_EQ(shot.width, 320);
  EXPECT_EQ(shot.height, 200);
  std::filesystem::remove_all(pictures);
  std::remove(record.c_str());
  std::remove(dump.c_str());
}

// The game's 40-column screen on a 60-column terminal: one column a cell,
// no notice.
TEST(TerminalPty, ANarrowTerminalShowsTheFortyColumnScreen) {
  PtyRun run(testing_support::programPath("tarnhollow"), {"--display=terminal"},
             winsize{24, 60, 0, 0});
  EXPECT_NE(run.readUntil("What is your name"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("needs a terminal"), std::string::npos);
}

// Too narrow even for one column a cell: the notice names the smallest
// terminal that shows the game, not the one that doubles its columns.
TEST(TerminalPty, TheNoticeNamesTheSmallestTerminalThatWorks) {
  PtyRun run(testing_support::programPath("tarnhollow"), {"--display=terminal"},
             winsize{24, 30, 0, 0});
  ASSERT_NE(run.readUntil("30 x 24"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("at least 40 x 24"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("80 x 24"), std::string::npos) << run.output;
  endWithCtrlC(run);
}

// The back-end on a pseudo-terminal in this process; its output is read
// away by a thread once the test starts draining.
struct InProcess : testing::Test {
  int master = -1, slave = -1;
  std::atomic<bool> draining{true};
  std::atomic<long long> drained{0};
  std::string tail;  // the last bytes drained
  std::mutex tailLock;
  std::thread drain;
  void SetUp() override {
    winsize size = kRoomy;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  }
  void startDraining() {
    drain = std::thread([this] {
      char buffer[65536];
      while (draining) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        drained += n;
        std::lock_guard lock(tailLock);
        tail.append(buffer, static_cast<size_t>(n));
        if (tail.size() > 100000) tail.erase(0, tail.size() - 50000);
      }
    });
  }
  void stopDraining() {
    draining = false;
    if (drain.joinable()) drain.join();
  }
  void TearDown() override {
    stopDraining();
    close(slave);
    if (master >= 0) close(master);
  }
};

double threadCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST_F(InProcess, WaitingForAKeyCostsNoCpu) {
  std::string error;
  auto display = pc::makeTerminalDisplay(slave, slave, pc::ColourMode::Indexed256, error);
  ASSERT_TRUE(display) << error;
  startDraining();
  pc::SystemClock clock;
  pc::Console con(*display, clock);
  std::thread typist([this] {
    std::this_thread::sleep_for(200ms);
    [[maybe_unused]] ssize_t n = write(master, "k", 1);
  });
  const double cpuBefore = threadCpuSeconds();
  const auto wallBefore = Steady::now();
  con.waitKey();
  const double cpu = threadCpuSeconds() - cpuBefore;
  const auto wall = Steady::now() - wallBefore;
  typist.join();
  EXPECT_GE(wall, 190ms);
  EXPECT_LT(cpu, 0.02) << "seconds of CPU while waiting";
  EXPECT_EQ(con.pollKey(), "k");
}

TEST_F(InProcess, HangUpEndsTheRun) {
  std::string error;
  auto display = pc::makeTerminalDisplay(slave, slave, pc::ColourMode::Indexed256, error);
  ASSERT_TRUE(display) << error;
  struct Sink final : pc::InputSink {
    bool hungUp_ = false;
    void keyPressed(pc::Key) override {}
    void breakPressed() override {}
    void closeRequested() override {}
    void hungUp() override { hungUp_ = true; }
  } sink;
  close(master);
  master = -1;
  display->waitEvents(sink, std::nullopt);
  EXPECT_TRUE(sink.hungUp_);
}

TEST_F(InProcess, ATerminalThatReadsSlowlyGetsTheWholeLastScreen) {
  std::string error;
  auto display = pc::makeTerminalDisplay(slave, slave, pc::ColourMode::TrueColour, error);
  ASSERT_TRUE(display) << error;
  pc::HeadlessDisplay unseen;
  pc::SystemClock clock;
  pc::Console con(unseen, clock);
  // Colours that change at every cell of an 80 x 50 screen: the last
  // screen is more than the terminal's buffer holds.
  con.setTextSize(80, 50);
  for (int row = 1; row <= 50; ++row)
    for (int col = 1; col <= 80; ++col) {
      con.setColor(1 + (row + col) % 15, (row * col) % 8);
      con.locate(row, col);
      con.printText("#");
    }
  con.setColor(15, 0);
  con.locate(50, 1);
  con.printText("the last row");
  // A terminal that keeps reading, a little at a time (a slow link).
  std::string received;
  std::thread reader([&] {
    char buffer[1024];
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 300) <= 0) break;
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, static_cast<size_t>(n));
      std::this_thread::sleep_for(1ms);
    }
  });
  display->finish(con.screen());
  display.reset();
  reader.join();
  const size_t left = received.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_NE(received.find("the last row", left), std::string::npos)
      << "the last screen, cut after " << received.size() - left << " bytes";
}

TEST_F(InProcess, SlowTerminalNeverHoldsTheProgramUp) {
  std::string error;
  auto display = pc::makeTerminalDisplay(slave, slave, pc::ColourMode::TrueColour, error);
  ASSERT_TRUE(display) << error;
  pc::HeadlessDisplay unseen;
  pc::SystemClock clock;
  pc::Console con(unseen, clock);
  // Nobody reads the terminal: every frame rewrites the whole screen in a
  // new colour, far more than the terminal's buffer holds.
  auto longest = Steady::duration::zero();
  for (int frame = 0; frame < 200; ++frame) {
    con.setColor(1 + frame % 15, frame % 8);
    con.clearWindow();
    con.locate(1, 1);
    con.printText(frame == 199 ? "the newest screen" : "an older screen");
    const auto t0 = Steady::now();
    display->present(con.screen());
    longest = std::max(longest, Steady::now() - t0);
  }
  // Far below what a blocking write would take (as long as the terminal
  // stalls), with room for a loaded machine and the sanitizers.
  EXPECT_LT(longest, 500ms);
  // Once the terminal reads again, what is waiting goes out while the
  // program waits, and the newest screen is drawn in the end.
  startDraining();
  struct Ignore final : pc::InputSink {
    void keyPressed(pc::Key) override {}
    void breakPressed() override {}
    void closeRequested() override {}
  } sink;
  const auto until = Steady::now() + 3s;
  bool newest = false;
  while (!newest && Steady::now() < until) {
    display->waitEvents(sink, 50ms);
    std::lock_guard lock(tailLock);
    newest = tail.find("the newest screen") != std::string::npos;
  }
  EXPECT_TRUE(newest);
}

}  // namespace
