// The files of a run, through whole programs: inputs and outputs that are
// one file are refused before anything is written, a recording replaces an
// old one only once the run has begun, and a write that fails mid-run (a
// full disk, a pipe whose reader has gone) ends the run with its reason and
// status 2, the other outputs still written, never silently by SIGPIPE.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/program_runner.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runProgram;

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The game named, then its record shown and closed `times` times: a long
// script of short keys.
std::string longScript(int times) {
  std::string script = "{Seed 9}Bob{Enter}";
  for (int i = 0; i < times; ++i) script += "H{Space}";
  return script;
}

// A folder of the test's own, empty.
fs::path freshFolder(const std::string& name) {
  fs::path folder = testing_support::privateTempPath(name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

TEST(RunFiles, OneFileNamedTwiceIsRefusedBeforeAnythingIsWritten) {
  const fs::path dir = freshFolder("apart");
  const std::string script = longScript(50);
  const fs::path keys = dir / "s.keys";
  writeFile(keys, script);
  fs::create_symlink("s.keys", dir / "link.keys");
  fs::create_hard_link(keys, dir / "hard.keys");
  fs::create_directory(dir / "sub");
  fs::create_symlink("later.txt", dir / "dangling");  // to a file not there yet
  auto in = [&](const char* name) { return (dir / name).string(); };
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* said;
    const char* program = "tarnhollow";
  };
  const Case cases[] = {
      {"the same name",
       {"--keys=" + in("s.keys"), "--record=" + in("s.keys")},
       "--keys and --record"},
      {"an effect",
       {"--keys=" + in("s.keys"), "--record=" + in("s.keys")},
       "--keys and --record",
       "snowcells"},
      {"a symbolic link",
       {"--keys=" + in("s.keys"), "--record=" + in("link.keys")},
       "--keys and --record"},
      {"a hard link",
       {"--keys=" + in("hard.keys"), "--record=" + in("s.keys")},
       "--keys and --record"},
      {"another spelling",
       {"--keys=" + in("s.keys"), "--record=" + in("sub/../s.keys")},
       "--keys and --record"},
      {"a dump into the script",
       {"--keys=" + in("s.keys"), "--dump=" + in("link.keys")},
       "--keys and --dump"},
      {"two dumps into a file not there yet",
       {"--dump=" + in("new.txt"), "--dump-text=" + in("sub/../new.txt")},
       "--dump and --dump-text"},
      {"through a link to a file not there yet",
       {"--dump-text=" + in("dangling"), "--screenshot=" + in("later.txt")},
       "--dump-text and --screenshot"},
      {"a recording and a screenshot",
       {"--record=" + in("new.keys"), "--screenshot=" + in("new.keys")},
       "--record and --screenshot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--display=headless");
    const auto run = runProgram(c.program, args);
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    EXPECT_NE(run.err.find(std::string(c.said) + " name one file"), std::string::npos) << run.err;
    EXPECT_EQ(fileText(keys), script) << "the script was changed";
    for (const char* made : {"new.txt", "later.txt", "new.keys"})
      EXPECT_FALSE(fs::exists(dir / made)) << made;
  }
  // A device is no file to lose, and standard output takes both dumps in turn.
  auto run = runProgram("snowcells", {"--display=headless", "--passes=1", "--dump=/dev/null",
                                      "--dump-text=/dev/null", "--record=/dev/null"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  run = runProgram("snowcells", {"--display=headless", "--passes=1", "--dump=-", "--dump-text=-"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out.rfind("screen mode=0", 0), 0u);
}

TEST(RunFiles, ARecordingReplacesAnOldOneOnlyOnceTheRunHasBegun) {
  const fs::path dir = freshFolder("replace");
  const fs::path old = dir / "old.keys", fresh = dir / "fresh.keys", link = dir / "link.keys";
  const std::string before = "{Seed 3}Ann{Enter}\n";
  writeFile(old, before);
  fs::create_symlink("later.keys", link);  // to a file not there yet
  // No terminal (standard input is /dev/null) and no desktop: these runs
  // never begin.
  for (const char* display : {"--display=terminal", "--display=window"}) {
    SCOPED_TRACE(display);
    for (const fs::path& record : {old, fresh, link}) {
      const auto run = runProgram("tarnhollow", {display, "--record=" + record.string()});
      EXPECT_EQ(run.exitStatus, 2) << run.err;
    }
    EXPECT_EQ(fileText(old), before);
    EXPECT_FALSE(fs::exists(fresh)) << "a run that never began left a recording";
    EXPECT_FALSE(fs::exists(dir / "later.keys")) << "nor through a link";
  }
  // A run that begins writes its own, which replays it.
  const auto keys = testing_support::writeTempFile("replace.keys", "Bob{Enter}{Right}");
  const auto played = runProgram("tarnhollow", {"--display=headless", "--seed=7", "--keys=" + keys,
                                                "--record=" + old.string(), "--dump=-"});
  ASSERT_EQ(played.exitStatus, 0) << played.err;
  EXPECT_EQ(fileText(old), "{Seed 7}\nBob{Enter}\n{Right}\n");
  const auto replayed =
      runProgram("tarnhollow", {"--display=headless", "--keys=" + old.string(), "--dump=-"});
  EXPECT_EQ(replayed.out, played.out);
  // Through a link to a file not there yet, the recording makes its target.
  ASSERT_EQ(runProgram("tarnhollow", {"--display=headless", "--seed=7", "--keys=" + keys,
                                      "--record=" + link.string()})
                .exitStatus,
            0);
  EXPECT_EQ(fileText(dir / "later.keys"), fileText(old));
}

// Each way a recording's write fails mid-run: the recording stops, the
// reason is said once, the dump is still written and the status is 2.
TEST(RunFiles, ARecordingThatCannotBeWrittenEndsTheRunAsAFailedWrite) {
  const std::string script =
      testing_support::writeTempFile("failing.keys", testing_support::ignoredKeysScript(7000));
  const fs::path dir = freshFolder("failing");
  // The recording in full, to compare with what is left of a cut one.
  const fs::path whole = dir / "whole.keys";
  ASSERT_EQ(runProgram("tarnhollow",
                       {"--display=headless", "--keys=" + script, "--record=" + whole.string()})
                .exitStatus,
            0);
  const std::string full = fileText(whole);
  // A limit that falls inside a key's name, as a disk filling up would.
  const size_t limit = full.find("{PageDown}", 900) + 3;
  ASSERT_GT(limit, 900u);

  const fs::path fifo = dir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path cut = dir / "cut.keys";
  struct Case {
    const char* name;
    std::string record;
    const char* reason;
    std::function<void()> inChild;
  };
  const Case cases[] = {
      {"a full device", "/dev/full", "/dev/full: No space left on device", {}},
      {"a pipe whose reader goes", fifo.string(), ": Broken pipe", {}},
      {"a file that reaches its size limit", cut.string(), "cut.keys: File too large",
       [limit] {
         // The limit's signal ignored, as a full disk sends none.
         signal(SIGXFSZ, SIG_IGN);
         const rlimit most{limit, limit};
         setrlimit(RLIMIT_FSIZE, &most);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::thread reader;
    // A little of the recording, then the reader is gone.
    if (c.record == fifo.string()) reader = testing_support::readThenLeave(fifo.string(), 20);
    const auto run =
        runProgram("tarnhollow",
                   {"--display=headless", "--keys=" + script, "--record=" + c.record, "--dump=-"},
                   {}, {}, c.inChild);
    if (reader.joinable()) reader.join();
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    EXPECT_EQ(count(run.err, "cannot write the recording"), 1u) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(run.out.rfind("screen mode=13", 0), 0u) << "no dump";
  }
  // What the limit left ends on a whole key: it replays without a fault.
  const std::string left = fileText(cut);
  EXPECT_LT(left.size(), limit);
  EXPECT_GT(left.size(), limit - 10);
  EXPECT_EQ(full.substr(0, left.size()), left);
  const auto replay = runProgram("tarnhollow", {"--display=headless", "--keys=" + cut.string()});
  EXPECT_EQ(replay.exitStatus, 0) << replay.err;
}

// Standard output a pipe that nobody reads: the dump fails with its reason,
// and the screenshot after it is still written.
TEST(RunFiles, ABrokenPipeNeverEndsARunSilently) {
  const std::string shot = testing_support::privateTempPath("after_pipe.png");
  fs::remove(shot);
  const auto run = runProgram(
      "snowcells", {"--display=headless", "--passes=5", "--dump=-", "--screenshot=" + shot}, {}, {},
      [] {
        int gone[2];
        if (pipe(gone) != 0) _exit(126);
        close(gone[0]);
        dup2(gone[1], STDOUT_FILENO);
      });
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitStatus, 2) << run.err;
  EXPECT_NE(run.err.find("cannot write the screen dump: standard output: Broken pipe"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(fileText(shot).substr(1, 3), "PNG");
}

}  // namespace
