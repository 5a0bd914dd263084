// What the programs tell their user outside the screen, through the C
// library's streams (the standard C++ streams would bring their locales
// into every program, which the browser build downloads).
#pragma once

#include <string>
#include <string_view>

namespace host {

// "PROGRAM: MESSAGE" and a line end on standard error.
void say(std::string_view program, std::string_view message);

// Writes `text` to standard output and flushes it; on failure `error` says
// why.
bool writeStandardOutput(std::string_view text, std::string& error);

// While one lives, a write into a pipe that nobody reads any more (a
// recording into `head`, a dump into a closed pipe) fails with EPIPE instead
// of ending the process with SIGPIPE, so that the run's other results are
// still written and the failure is said. A SIGPIPE sent by another process
// meanwhile is still delivered, once it ends. Native builds only; the
// browser has no signals.
class PipeSignalHeld {
 public:
  PipeSignalHeld();
  ~PipeSignalHeld();
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

 private:
  bool pendingBefore_ = false;
  bool held_ = false;
};

}  // namespace host
