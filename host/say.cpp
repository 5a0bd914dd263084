#include "host/say.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

void say(std::string_view program, std::string_view message) {
  std::string line;
  line.reserve(program.size() + message.size() + 3);
  line.append(program).append(": ").append(message).append("\n");
  std::fwrite(line.data(), 1, line.size(), stderr);
}

bool writeStandardOutput(std::string_view text, std::string& error) {
  errno = 0;
  const bool written =
      std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  if (!written) error = std::strerror(errno ? errno : EIO);
  return written;
}

#if defined(__EMSCRIPTEN__)
// No signals in the browser: nothing to hold.
PipeSignalHeld::PipeSignalHeld() {
  (void)pendingBefore_, (void)held_;
}
PipeSignalHeld::~PipeSignalHeld() = default;
#else
namespace {
sigset_t pipeSignal() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  return set;
}
bool pipeSignalPending() {
  sigset_t pending;
  return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}
}  // namespace

PipeSignalHeld::PipeSignalHeld() {
  const sigset_t set = pipeSignal();
  sigset_t old;
  pthread_sigmask(SIG_BLOCK, &set, &old);
  held_ = sigismember(&old, SIGPIPE) != 1;  // an outer hold stays in charge
  pendingBefore_ = pipeSignalPending();
}

PipeSignalHeld::~PipeSignalHeld() {
  if (!held_) return;
  const sigset_t set = pipeSignal();
  if (!pendingBefore_ && pipeSignalPending()) {
    // The kernel sends a write's SIGPIPE as the writer itself; that one has
    // been answered by EPIPE. One from elsewhere is sent again.
    siginfo_t info{};
    const timespec now{};
    if (sigtimedwait(&set, &info, &now) == SIGPIPE && info.si_pid != getpid())
      kill(getpid(), SIGPIPE);
  }
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}
#endif

}  // namespace host
