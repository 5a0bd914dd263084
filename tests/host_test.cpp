// The host as a user meets it, through whole programs: the command line,
// the fallback of auto, help and version, and an output it cannot write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/program_runner.h"

namespace {

using testing_support::runProgram;
using testing_support::writeTempFile;

TEST(Host, BadCommandLinesAreRefusedWithStatusTwo) {
  const auto unknownKey = writeTempFile("unknown.keys", "ab\n{Jump}");
  struct Case {
    std::vector<std::string> args;
    std::string message;
    const char* program = "snowcells";
  };
  const Case cases[] = {
      {{"--frobnicate"}, "frobnicate"},
      {{"--display=paper"}, "paper"},
      {{"--passes=0"}, "--passes: wants a whole number of 1 or more, not '0'\n"},
      {{"--passes=lots"}, "--passes: wants a whole number of 1 or more, not 'lots'\n"},
      {{"--passes=2.5"}, "--passes: wants a whole number"},
      {{"--scale=17"}, "--scale: wants a whole number from 1 to 16, not '17'\n"},
      {{"--keys=/nonexistent/keys.txt"}, "--keys: cannot read /nonexistent/keys.txt: there is no"},
      {{"--keys=/"}, "--keys: cannot read /: it is a folder"},
      {{"--dump=/nonexistent/d.txt"}, "--dump: cannot write /nonexistent/d.txt: the folder"},
      {{"--screenshot=/"}, "--screenshot: cannot write /: it is a folder"},
      {{"--record=/nonexistent/r.keys"}, "--record: cannot write /nonexistent/r.keys: the folder"},
      {{"--key-delay=5"}, "--key-delay requires --keys"},
      {{"--keys=" + unknownKey, "--key-delay=soon"}, "--key-delay: wants milliseconds"},
      {{"--display=headless", "--keys=" + unknownKey}, "unknown.keys:2:1: unknown key name {Jump}"},
      {{"--seed=3"}, "seed"},  // the effects take no seed
      // An empty value is the option's own, not the next argument.
      {{"--keys=", "--passes=1"}, "--keys: wants a file, not ''\n"},
      {{"--passes=1", "--dump="}, "--dump: wants a file, not ''\n"},
      {{"--passes=1", "--dump-text="}, "--dump-text: wants a file, not ''\n"},
      {{"--passes=1", "--record="}, "--record: wants a file, not ''\n"},
      {{"--passes=1", "--screenshot="}, "--screenshot: wants a file, not ''\n"},
      {{"--save-dir=", "--seed=1"}, "--save-dir: wants a folder, not ''\n", "tarnhollow"},
      {{"--speed=0"},
       "--speed: wants passes a second (0.001 to 1e9) or slow, normal, fast, max, not '0'"},
      {{"--speed=warp"}, "--speed: wants passes a second"},
      {{"--speed=-5"}, "--speed: wants passes a second"},
      {{"--speed=fast"}, "speed", "glarebloom"},  // a flare keeps the clock's pace
      {{"--window-id=0"}, "--window-id: wants an X window id"},
      {{"--window-id=0xZZ"}, "--window-id: wants an X window id"},
      {{"--root"}, "root", "tarnhollow"},  // the game is no screen saver
      {{"--root", "--display=terminal"},
       "--root draws into a window: it does not go with --display=terminal"},
      {{"--window-id=7", "--display=headless"},
       "--window-id draws into a window: it does not go with --display=headless"},
      {{"--root", "--display=headless"}, "--display=headless", "winglow"},
      // XScreenSaver's one-dash forms are the same options.
      {{"-root", "--display=headless"}, "--root draws into a window"},
      {{"-window-id", "5", "--display=terminal"}, "--window-id draws into a window"},
  };
  for (const Case& c : cases) {
    auto run = runProgram(c.program, c.args);
    EXPECT_EQ(run.exitStatus, 2) << c.args[0];
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST(Host, AutoWithNeitherDesktopNorTerminalEndsAtTheFirstWaitForAKey) {
  // The runner gives no DISPLAY and no terminal: auto falls back on the
  // headless display, which has no keyboard, so the game's name prompt
  // ends the run instead of waiting for ever.
  auto run = runProgram("tarnhollow", {"--seed=1", "--dump=-"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, 31), "screen mode=13 cols=40 rows=25\n");
  // One line says that nothing is shown.
  EXPECT_NE(run.err.find("tarnhollow: no desktop and no terminal"), std::string::npos) << run.err;
}

// A headless run without a limit runs until stopped: SIGINT is the break,
// SIGTERM the end, and either way the last screen is written.
TEST(Host, SignalsEndAHeadlessRunWithItsDumps) {
  struct Case {
    const char* program;
    int signal;
    int status;  // -1: ended by the signal
    const char* onScreen;
  } cases[] = {
      {"sodweave", SIGINT, 0, "*Break*"},
      {"sodweave", SIGTERM, -1, ""},
      {"glarebloom", SIGINT, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + strsignal(c.signal));
    const std::string text = testing_support::writeTempFile("signal.txt", "");
    const std::string shot = text + ".png";
    std::filesystem::remove(shot);
    const pid_t pid = fork();
    if (pid == 0) {
      signal(SIGINT, SIG_DFL);
      const std::string path = testing_support::programPath(c.program);
      const std::string dump = "--dump-text=" + text, picture = "--screenshot=" + shot;
      execl(path.c_str(), path.c_str(), "--display=headless", dump.c_str(), picture.c_str(),
            nullptr);
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(pid, c.signal);
    int status = 0;
    waitpid(pid, &status, 0);
    if (c.status < 0) {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), c.signal);
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), c.status);
    }
    std::ifstream in(text);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_FALSE(written.empty()) << "no dump";
    EXPECT_NE(written.find(c.onScreen), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(shot)) << "no screenshot";
  }
}

// The window's libraries are loaded only for a window, and libpng only for a
// screenshot: a headless run starts without them (the loader lists every
// library it opens).
TEST(Host, ARunWithoutAWindowOrScreenshotLoadsNeitherLibrary) {
  const std::string none = writeTempFile("none.keys", "");
  const std::vector<std::vector<std::string>> runs = {{"snowcells", "--passes=1"},
                                                      {"glarebloom", "--frames=1"},
                                                      {"tarnhollow", "--keys=" + none},
                                                      {"winglow", "--frames=1"}};
  for (const auto& args : runs) {
    const auto run = runProgram(args[0], {"--display=headless", args[1]}, {}, {"LD_DEBUG=files"});
    EXPECT_NE(run.err.find("libstdc++"), std::string::npos) << args[0] << ": no loader listing";
    EXPECT_EQ(run.err.find("libSDL2"), std::string::npos) << args[0];
    EXPECT_EQ(run.err.find("-window.so"), std::string::npos) << args[0];
    EXPECT_EQ(run.err.find("libpng"), std::string::npos) << args[0];
  }
}

// A screen saver's program draws into the window it is given or not at
// all: with XScreenSaver's window named and no X to reach it, an effect and
// a flare refuse to run rather than show themselves elsewhere; the game is
// no screen saver and runs as ever.
TEST(Host, AScreenSaversWindowIsTheOnlyPlaceToDraw) {
  const std::vector<std::string> saver{"XSCREENSAVER_WINDOW=0x400007"};
  for (const auto& [program, args] :
       std::vector<std::pair<std::string, std::vector<std::string>>>{{"snowcells", {"--passes=5"}},
                                                                     {"glarebloom", {"--frames=1"}},
                                                                     {"winglow", {"--frames=1"}}}) {
    const auto run = runProgram(program, args, {}, saver);
    EXPECT_NE(run.exitStatus, 0) << program;
    EXPECT_NE(run.err.find("cannot"), std::string::npos) << program << ": " << run.err;
  }
  const auto game = runProgram("tarnhollow", {"--keys=/dev/null"}, {}, saver);
  EXPECT_EQ(game.exitStatus, 0) << game.err;
}

TEST(Host, HelpAndVersion) {
  auto help = runProgram("snowcells", {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_NE(help.out.find("--display"), std::string::npos);
  // Plain placeholders, not the parser's own type names.
  for (const char* shown : {"--keys FILE ", "--passes N ", "--scale N "})
    EXPECT_NE(help.out.find(shown), std::string::npos) << shown << "\n" << help.out;
  auto version = runProgram("snowcells", {"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_NE(version.out.find("snowcells"), std::string::npos);
}

// --narrow changes only a 40-column screen in a terminal: the game's.
TEST(Host, NarrowIsOfferedOnlyWhereTheScreenHasFortyColumns) {
  const std::string none = writeTempFile("none.keys", "");
  for (const auto& [program, offered] :
       {std::pair{"tarnhollow", true}, {"snowcells", false}, {"glarebloom", false}}) {
    SCOPED_TRACE(program);
    const auto help = runProgram(program, {"--help"});
    EXPECT_EQ(help.out.find("--narrow") != std::string::npos, offered) << help.out;
    const auto run = runProgram(program, {"--display=headless", "--narrow", "--keys=" + none});
    EXPECT_EQ(run.exitStatus, offered ? 0 : 2) << run.err;
    EXPECT_EQ(run.err.find("--narrow") != std::string::npos, !offered) << run.err;
  }
}

// The help and the version are output like any other: a full disk is a
// failure, said on standard error.
TEST(Host, HelpAndVersionThatCannotBeWrittenFail) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    const std::string err = testing_support::privateTempPath("full_disk.err");
    const pid_t pid = fork();
    if (pid == 0) {
      const int full = open("/dev/full", O_WRONLY);
      const int errors = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(full, 1), dup2(errors, 2);
      const std::string path = testing_support::programPath("snowcells");
      execl(path.c_str(), path.c_str(), option, nullptr);
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream in(err);
    const std::string said((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
  }
}

TEST(Host, UnwritableDumpIsReported) {
  auto run = runProgram("snowcells",
                        {"--display=headless", "--passes=5", "--dump=/nonexistent/dir/d.txt"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.err.find("dump"), std::string::npos);
}

TEST(Host, EveryFailedWriteAtTheEndSaysWhy) {
  // A full disk is only found when the file is written.
  auto run = runProgram("snowcells", {"--display=headless", "--passes=5", "--dump=/dev/full",
                                      "--screenshot=/dev/full"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.err.find("cannot write the screen dump: /dev/full: No space left on device"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("cannot write the screenshot: /dev/full: No space left on device"),
            std::string::npos)
      << run.err;
}

TEST(Host, NumbersThatAreNotNumbersAreRefused) {
  struct Case {
    std::string program, option;
  };
  const Case cases[] = {
      {"snowcells", "--passes"}, {"snowcells", "--scale"}, {"glarebloom", "--frames"},
      {"glarebloom", "--time"},  {"tarnhollow", "--seed"}, {"winglow", "--time"},
      {"winglow", "--frames"},
  };
  for (const Case& c : cases) {
    for (const char* value : {"nan", "-nan", "inf", "-inf", "infinity", "1e999"}) {
      auto run = runProgram(c.program, {"--display=headless", c.option + "=" + value});
      EXPECT_EQ(run.exitStatus, 2) << c.program << " " << c.option << "=" << value;
      EXPECT_NE(run.err.find(c.option + ": wants "), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(std::string(", not '") + value + "'"), std::string::npos) << run.err;
    }
  }
}

// Every number a user gives is decimal, the whole value and nothing else:
// the options by the rule the key scripts follow (KeyScript.SeedDirective).
TEST(Host, NumbersAreDecimalAndNothingElse) {
  struct Case {
    const char* program;
    std::string option;
    int status;
  };
  const Case cases[] = {
      {"tarnhollow", "--seed=0x10", 2},  {"tarnhollow", "--seed= 5", 2},
      {"tarnhollow", "--seed=5 ", 2},    {"tarnhollow", "--seed=+5", 2},
      {"tarnhollow", "--seed=0x1p3", 2}, {"tarnhollow", "--seed=5e", 2},
      {"glarebloom", "--time=0x10", 2},  {"glarebloom", "--time= 5", 2},
      {"winglow", "--time=0x10", 2},     {"snowcells", "--passes=0x10", 2},
      {"snowcells", "--passes= 5", 2},   {"snowcells", "--passes=+5", 2},
      {"snowcells", "--passes=1e3", 2},  {"snowcells", "--scale=2 ", 2},
      {"tarnhollow", "--seed=-5", 0},    {"tarnhollow", "--seed=1.5e3", 0},
      {"tarnhollow", "--seed=.5", 0},    {"glarebloom", "--time=5.", 0},
      {"snowcells", "--passes=007", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " '" + c.option + "'");
    std::vector<std::string> args{"--display=headless", c.option};
    if (std::string(c.program) != "tarnhollow" && c.option.find("--passes") == std::string::npos)
      args.push_back(std::string(c.program) == "snowcells" ? "--passes=1" : "--frames=1");
    const auto run = runProgram(c.program, args);
    EXPECT_EQ(run.exitStatus, c.status) << run.err;
    if (c.status == 2) {
      const std::string name = c.option.substr(0, c.option.find('='));
      const std::string value = c.option.substr(c.option.find('=') + 1);
      EXPECT_NE(run.err.find(name + ": wants "), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(", not '" + value + "'"), std::string::npos) << run.err;
    }
  }
}

// A dump through a link whose target's folder is missing fails before the
// run, as a dump into a missing folder does.
TEST(Host, ADumpThroughADanglingLinkIsCheckedWhereItLeads) {
  const std::string link = testing_support::privateTempPath("dangling.dump");
  std::filesystem::remove(link);
  std::filesystem::create_symlink("/nonexistent-folder/d.txt", link);
  for (const char* option : {"--dump=", "--dump-text=", "--record=", "--screenshot="}) {
    const auto run = runProgram("snowcells", {"--display=headless", "--passes=1", option + link});
    EXPECT_EQ(run.exitStatus, 2) << option;
    EXPECT_NE(
        run.err.find(": cannot write " + link + ": the folder /nonexistent-folder does not exist"),
        std::string::npos)
        << run.err;
  }
}

TEST(Host, AKeyScriptIsReadAsItIsUsed) {
  // An endless script of NULs is refused at its first byte, at once and
  // without reading on; a fault further on ends the run where it is read,
  // after the keys before it were taken.
  auto run = runProgram("tarnhollow", {"--display=headless", "--keys=/dev/zero"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.err.find("/dev/zero:1:1: character has no key"), std::string::npos) << run.err;
  run = runProgram("snowcells", {"--display=headless", "--keys=/dev/zero", "--dump=-"});
  EXPECT_EQ(run.exitStatus, 2);

  const auto late = writeTempFile("late.keys", "Bob{Enter}\n{Right}\xed\xa0\x80");
  run = runProgram("tarnhollow", {"--display=headless", "--seed=3", "--keys=" + late, "--dump=-"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.err.find("late.keys:2:8: text is not valid UTF-8"), std::string::npos) << run.err;
  const auto good = writeTempFile("good.keys", "Bob{Enter}\n{Right}");
  EXPECT_EQ(run.out, runProgram("tarnhollow",
                                {"--display=headless", "--seed=3", "--keys=" + good, "--dump=-"})
                         .out);
}

TEST(Host, ANamedPipeIsAKeyScriptThatWaitsForItsWriter) {
  const auto fifo =
      std::filesystem::temp_directory_path() / ("suite-keys-" + std::to_string(getpid()));
  for (const std::string program : {"snowcells", "tarnhollow"}) {
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The writer comes late and types slowly; the effect runs meanwhile and
    // the game waits, as they would for the keyboard.
    std::thread writer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const int fd = open(fifo.c_str(), O_WRONLY);
      for (std::string_view part : {"Bob{En", "ter}", "{Break}"}) {
        EXPECT_GT(write(fd, part.data(), part.size()), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      close(fd);
    });
    std::vector<std::string> args{"--display=headless", "--keys=" + fifo.string(), "--dump=-"};
    if (program == "tarnhollow") args.push_back("--seed=1");
    const auto run = runProgram(program, args);
    writer.join();
    EXPECT_EQ(run.exitStatus, 0) << program << run.err;
    if (program == "snowcells") {
      EXPECT_NE(run.out.find("2a0842087208650861086b082a08"), std::string::npos);  // *Break*
    } else {
      const auto file = writeTempFile("fifo-game.keys", "Bob{Enter}{Break}");
      EXPECT_EQ(run.out, runProgram(program, {"--display=headless", "--keys=" + file, "--dump=-",
                                              "--seed=1"})
                             .out);
    }
  }
  std::filesystem::remove(fifo);
}

}  // namespace
