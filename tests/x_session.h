// A desktop of a test's own: an X server (Xvfb) that picks a free display
// itself, programs started on it, and the shell tools that look at it
// (whether a tool is there: tests/required_tools.h).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

// Runs `command` in a shell and returns what it printed.
std::string shellOutput(const std::string& command);

// Starts argv (a path, or a name looked up in PATH) on the X display, its
// output going nowhere, without Wayland, a video driver of SDL's or a
// screen saver's window from the test's own environment; `environment`
// holds NAME=VALUE settings made after that.
pid_t spawnOnDisplay(const std::vector<std::string>& argv, const std::string& display,
                     const std::vector<std::string>& environment = {});

// The exit status as the shell shows it (128 + the signal that ended it),
// or -1 when the process still runs after `limit`.
int exitWithin(pid_t pid, std::chrono::milliseconds limit);

// Xvfb with one screen of the size given ("1024x768x24"). The server picks
// a free display number itself and tells it through a pipe, so tests
// running side by side never share one; display() is empty when none
// could be started. Left to itself the server starts afresh each time its
// last client leaves, and refuses whoever connects meanwhile: it is told
// not to.
class XServer {
 public:
  explicit XServer(const std::string& screen);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  const std::string& display() const { return display_; }

 private:
  std::string display_;
  pid_t pid_ = -1;
};

}  // namespace testing_support
