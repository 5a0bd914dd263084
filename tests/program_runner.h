// Runs a built program of the suite as a child process and collects what it
// wrote and how it ended: the base of the whole-program tests.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct ProgramRun {
  int exitStatus = -1;  // the exit status, or -1 when killed by a signal
  int signal = 0;       // the signal that ended it, if any
  std::string out;
  std::string err;
};

// `program` is a target name ("snowcells"); it is looked up in the build tree.
std::string programPath(const std::string& program);
// The child runs without DISPLAY and WAYLAND_DISPLAY; `environment` holds
// NAME=VALUE settings made after that. `inChild`, if any, runs in the child
// just before the program starts (a limit, a signal ignored, another
// standard output).
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workingDirectory = {},
                      const std::vector<std::string>& environment = {},
                      const std::function<void()>& inChild = {});

// A path in a folder of this test process's own, so that test runs side by
// side (other builds, other checkouts) never share a file.
std::string privateTempPath(const std::string& name);

// A reader of the named pipe `path` that takes the first `bytes` written
// into it and goes away, as `head -c` would. The pipe holds a page at most
// where it can still be made that small. Join the thread once the writer
// is done.
std::thread readThenLeave(const std::string& path, size_t bytes);

// A game's key script: the hero named and his record shown, then `keys`
// keys of long names that it takes and ignores until the space bar. Its
// recording is as long as needed: 7000 keys are more than any pipe holds
// (64 KiB), so a recording into a pipe whose reader goes finds it broken
// however late the reader leaves.
std::string ignoredKeysScript(int keys);

// What a test of a recording into a broken pipe needs: a key script longer
// than any pipe holds (`keys`), a named pipe to record into (`fifo`) whose
// reader takes 20 bytes and goes, and a path for the dump (`dump`), each
// named after `name`. Call leave() once the program has ended; the pipe and
// the dump are removed at the end of the scope.
struct BrokenPipeRecording {
  explicit BrokenPipeRecording(const std::string& name);
  ~BrokenPipeRecording();
  BrokenPipeRecording(const BrokenPipeRecording&) = delete;
  BrokenPipeRecording& operator=(const BrokenPipeRecording&) = delete;
  // Waits for the reader to have gone.
  void leave();

  std::string keys, fifo, dump;
  bool made = false;  // whether the pipe could be made

 private:
  std::thread reader_;
};

// Writes `text` into a fresh file in the test's temporary folder; returns its path.
std::string writeTempFile(const std::string& name, const std::string& text);

}  // namespace testing_support
