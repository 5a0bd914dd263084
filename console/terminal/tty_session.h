// Taking over a terminal and giving it back on every way out.
//
// The state lives in the process, not in an object, because the signal
// handlers must reach it: on every signal whose default action ends the
// process (SIGINT, SIGTERM, SIGHUP, SIGQUIT, a crash, SIGUSR1, SIGALRM,
// SIGXCPU, the real-time signals and the rest) they put the terminal back
// with async-signal-safe calls only and then let the signal end the process
// as it would have. SIGTSTP gives the terminal back before the stop and
// SIGCONT takes it again (continued in the background, the process stops
// again until it is in the foreground); SIGWINCH and SIGCONT wake the
// display to redraw.
#pragma once

#include <cstddef>
#include <string>

namespace pc::tty {

// Saves the terminal's modes, switches to raw input, enters the alternate
// screen with the cursor hidden and autowrap off, and installs the handlers.
// One terminal at a time: a second call fails.
bool enter(int inputFd, int outputFd, std::string& error);

// Leaves the alternate screen, shows the cursor and restores the modes.
// Safe to call more than once, and from a signal handler.
void restore();

// After restore(): removes the handlers and closes what enter() opened.
void release();

// The descriptor frames are written to: the terminal, opened apart from
// standard output so that it can be non-blocking without affecting anyone
// else who shares standard output.
int outputFd();
int inputFd();

// Readable when a signal wants the display's attention.
int wakeFd();

struct Events {
  bool resized = false;
  bool resumed = false;
};
// False while the process runs in the background, where it must not draw.
bool mayDraw();

// Drains the wake-up descriptor and returns what happened since last time.
Events takeEvents();

// Writes as much of `data` as the terminal takes, waiting while it keeps
// taking: it gives up once the terminal has taken nothing for `waitMs`, or
// after twice that in all. Returns how much went out; `gone` (when given)
// is set when the terminal refused for good. Async-signal-safe.
size_t writeWithin(int fd, const char* data, size_t size, int waitMs, bool* gone);

// The same, true when all of `data` went out.
bool writeBounded(int fd, const char* data, size_t size, int waitMs);

}  // namespace pc::tty
