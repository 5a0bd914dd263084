#include "console/terminal/tty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pc::tty {

namespace {

// The terminal's title saved (XTWINOPS 22; a terminal without it ignores the
// sequence), alternate screen, cursor hidden, autowrap off (so the
// bottom-right cell can be written without scrolling).
constexpr char kEnterScreen[] = "\x1b[22;0t\x1b[?1049h\x1b[?25l\x1b[?7l";
// CAN first: it cuts short an escape sequence that a signal interrupted.
// The title the terminal had comes back last (XTWINOPS 23).
constexpr char kLeaveScreen[] = "\x18\x1b[?2026l\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l\x1b[23;0t";
constexpr int kRestoreWaitMs = 200;

// The signals whose default action ends the process. The first eight keep
// a handler someone else installed (a sanitizer's) and pass the signal on to
// it; the others are taken only where they would end the process, so that a
// program's own timer or profiler keeps working.
constexpr int kFatalSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT,
                                 SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
constexpr int kEndingSignals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                  SIGXCPU, SIGXFSZ, SIGSYS,  SIGTRAP,   SIGILL,
                                  SIGPIPE, SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr int kOtherSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};

int gInput = -1;
int gOutput = -1;
int gWake[2] = {-1, -1};
termios gSaved{};
termios gRaw{};
volatile sig_atomic_t gActive = 0;
volatile sig_atomic_t gOnScreen = 0;
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gResumed = 0;
// Continued while another process group has the terminal: nothing may be
// drawn until it is ours again.
volatile sig_atomic_t gBackground = 0;
struct sigaction gOld[NSIG];
bool gInstalled[NSIG];
bool gAtExitRegistered = false;
// Crash handlers run on a stack of their own, so that a stack overflow
// still restores the terminal.
alignas(16) char gAltStack[64 * 1024];

void wake() {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(gWake[1], &byte, 1);
  errno = saved;
}

void leaveScreen() {
  if (gOnScreen) {
    if (!writeBounded(gOutput, kLeaveScreen, sizeof kLeaveScreen - 1, kRestoreWaitMs)) {
      // The terminal reads nothing (a stalled link, a paused window): drop
      // the picture still queued for it, which makes room, so that the
      // restore is what it finds when it catches up. CAN cuts short a
      // sequence that the drop broke off.
      tcflush(gOutput, TCOFLUSH);
      writeBounded(gOutput, kLeaveScreen, sizeof kLeaveScreen - 1, kRestoreWaitMs);
    }
    gOnScreen = 0;
  }
  tcsetattr(gInput, TCSANOW, &gSaved);
}

bool inForeground() {
  return tcgetpgrp(gInput) == getpgrp();
}

void enterScreen() {
  tcsetattr(gInput, TCSANOW, &gRaw);
  if (!gOnScreen) {
    writeBounded(gOutput, kEnterScreen, sizeof kEnterScreen - 1, kRestoreWaitMs);
    gOnScreen = 1;
  }
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

void onFatal(int sig) {
  if (gActive) leaveScreen();
  // Let the signal do what it would have done without us: the action that
  // was there before (usually the default, which ends the process with
  // this signal's status). The signal is blocked in here, so the raise
  // takes effect as the handler returns; a real fault would recur anyway.
  sigaction(sig, &gOld[sig], nullptr);
  raise(sig);
}

void onStop(int) {
  const int saved = errno;
  if (gActive) leaveScreen();
  install(SIGTSTP, SIG_DFL, 0);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // the stop happens here
  install(SIGTSTP, onStop, SA_RESTART);
  // Continued, and SIGCONT has normally taken the terminal again. When the
  // stop was refused (a process group without a shell to resume it), take
  // it back here.
  if (gActive && !gOnScreen) {
    enterScreen();
    gResumed = 1;
    wake();
  }
  errno = saved;
}

void onContinue(int) {
  const int saved = errno;
  if (gActive && !inForeground()) {
    // Continued in the background (kill -STOP, then kill -CONT, while the
    // shell has the terminal): the terminal is not ours to draw on. Stop
    // again as a job does that wants its terminal, until `fg`; where no
    // shell can resume us the stop is refused and nothing is drawn until
    // the terminal comes back.
    gBackground = 1;
    raise(SIGTTOU);
  }
  if (gActive && inForeground()) {
    gBackground = 0;
    enterScreen();
    gResumed = 1;
    wake();
  }
  errno = saved;
}

void onResize(int) {
  gResized = 1;
  wake();
}

void restoreAtExit() {
  if (gActive) leaveScreen();
}

}  // namespace

size_t writeWithin(int fd, const char* data, size_t size, int waitMs, bool* gone) {
  // The clock is read with clock_gettime, which a signal handler may call.
  const auto millisNow = [] {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
  };
  const long long giveUp = millisNow() + 2LL * waitMs;
  size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n > 0) {
      written += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      // A terminal that takes nothing for waitMs is given up on; one that
      // keeps taking, slowly, gets twice that in all.
      const long long left = giveUp - millisNow();
      if (left <= 0) break;
      pollfd p{fd, POLLOUT, 0};
      const int ready = poll(&p, 1, static_cast<int>(left < waitMs ? left : waitMs));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
    } else {
      if (gone) *gone = true;
      break;
    }
  }
  return written;
}

bool writeBounded(int fd, const char* data, size_t size, int waitMs) {
  return writeWithin(fd, data, size, waitMs, nullptr) == size;
}

bool enter(int inputFd, int outputFd, std::string& error) {
  if (gActive) {
    error = "the terminal is already in use";
    return false;
  }
  if (tcgetattr(inputFd, &gSaved) != 0) {
    error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return false;
  }
  if (pipe2(gWake, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  gInput = inputFd;
  // A description of our own can be non-blocking without surprising the
  // shell, which shares standard output's.
  gOutput = -1;
  if (const char* name = ttyname(outputFd))
    gOutput = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (gOutput < 0) gOutput = fcntl(outputFd, F_DUPFD_CLOEXEC, 3);

  // Raw input, except that Ctrl+Z still suspends; Ctrl+C and Ctrl+\ come in
  // as bytes, the first being the PC's Ctrl+Break.
  gRaw = gSaved;
  gRaw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                         IXON | IXOFF);
  gRaw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  gRaw.c_lflag |= ISIG;
  gRaw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  gRaw.c_cflag |= CS8;
  gRaw.c_cc[VINTR] = _POSIX_VDISABLE;
  gRaw.c_cc[VQUIT] = _POSIX_VDISABLE;
  gRaw.c_cc[VMIN] = 1;
  gRaw.c_cc[VTIME] = 0;

  gResized = 0;
  gResumed = 0;
  gBackground = 0;
  gActive = 1;
  if (!gAtExitRegistered) {
    std::atexit(restoreAtExit);
    gAtExitRegistered = true;
  }

  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    stack_t ours{};
    ours.ss_sp = gAltStack;
    ours.ss_size = sizeof gAltStack;
    sigaltstack(&ours, nullptr);
  }
  for (int sig : kFatalSignals) {
    sigaction(sig, nullptr, &gOld[sig]);
    // A signal the caller ignores (nohup) stays ignored.
    gInstalled[sig] = gOld[sig].sa_handler != SIG_IGN;
    if (gInstalled[sig]) install(sig, onFatal, SA_ONSTACK);
  }
  for (int sig : kEndingSignals) {
    sigaction(sig, nullptr, &gOld[sig]);
    gInstalled[sig] = gOld[sig].sa_handler == SIG_DFL && !(gOld[sig].sa_flags & SA_SIGINFO);
    if (gInstalled[sig]) install(sig, onFatal, SA_ONSTACK);
  }
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) {
    sigaction(sig, nullptr, &gOld[sig]);
    gInstalled[sig] = gOld[sig].sa_handler == SIG_DFL && !(gOld[sig].sa_flags & SA_SIGINFO);
    if (gInstalled[sig]) install(sig, onFatal, SA_ONSTACK);
  }
  for (int sig : kOtherSignals) {
    sigaction(sig, nullptr, &gOld[sig]);
    gInstalled[sig] = gOld[sig].sa_handler != SIG_IGN;
    if (gInstalled[sig])
      install(sig, sig == SIGTSTP ? onStop : sig == SIGCONT ? onContinue : onResize, SA_RESTART);
  }
  enterScreen();
  return true;
}

void restore() {
  if (gActive) leaveScreen();
}

void release() {
  if (!gActive) return;
  leaveScreen();
  gActive = 0;
  for (int sig = 1; sig < NSIG; ++sig)
    if (gInstalled[sig]) sigaction(sig, &gOld[sig], nullptr), gInstalled[sig] = false;
  close(gOutput);
  close(gWake[0]);
  close(gWake[1]);
  gOutput = -1;
  gWake[0] = -1;
  gWake[1] = -1;
  gInput = -1;
}

int outputFd() {
  return gOutput;
}
int inputFd() {
  return gInput;
}
int wakeFd() {
  return gWake[0];
}

bool mayDraw() {
  if (!gBackground) return true;
  if (!gActive || !inForeground()) return false;
  // Given the terminal back without a SIGCONT of its own (the stop was
  // refused): take it again as after a resume.
  gBackground = 0;
  enterScreen();
  gResumed = 1;
  wake();
  return true;
}

Events takeEvents() {
  char buffer[64];
  while (read(gWake[0], buffer, sizeof buffer) > 0) {
  }
  Events events;
  if (gResized) gResized = 0, events.resized = true;
  if (gResumed) gResumed = 0, events.resumed = true;
  return events;
}

}  // namespace pc::tty
