// The screen saver's role: a program that a screen saver starts draws into
// the window it is given (XSCREENSAVER_WINDOW, --window-id or the root
// window with --root), never opens one of its own, reads no keys, and an
// effect runs paced so that the machine stays idle.
#pragma once

#include <csignal>
#include <optional>

#include "host/options.h"

namespace host {

struct SaverTarget {
  unsigned long window = 0;  // 0: the root window
  friend bool operator==(const SaverTarget&, const SaverTarget&) = default;
};

// Where the run draws as a screen saver, or nothing for the other roles.
// --window-id wins; --root draws into the screen saver's window where one
// is named (`saverWindow`, XSCREENSAVER_WINDOW's value: a screen saver's
// window stands in for the root), else into the root window; without
// either, a named screen saver's window is taken when the display is left
// to choose or is a window.
std::optional<SaverTarget> saverTarget(const RunOptions& options, const char* saverWindow);
// The same for a program's run, XSCREENSAVER_WINDOW read from the
// environment; only the effects and the flares are screen savers.
std::optional<SaverTarget> saverTarget(const ProgramInfo& info, const RunOptions& options);

// Why the command line asks for the role where it cannot be had (a
// terminal or no display at all), or empty.
std::string saverRefusal(const RunOptions& options);

// The pace of an effect: the speed asked for, else in the screen saver's
// role the one that shows the bands building up; none is as fast as the
// machine allows.
std::optional<double> effectSpeed(const RunOptions& options, bool saver);

// The pace a screen saver's effect runs at unless told otherwise.
inline constexpr double kSaverSpeed = kNormalSpeed;

// What the run's signal handlers raise: SIGINT the break, SIGTERM the end
// of the run, after which finishMain() ends the process by the signal. For
// a run that has no keyboard of its own (headless, a screen saver's).
struct CaughtSignals {
  const volatile sig_atomic_t* breakRaised = nullptr;
  const volatile sig_atomic_t* endRaised = nullptr;
};
CaughtSignals catchSignals();

}  // namespace host
