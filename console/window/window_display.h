// The window back-end: an SDL2 window showing the PC's picture at 4:3.
#pragma once

#include <csignal>
#include <memory>
#include <optional>
#include <string>

#include "console/display.h"

namespace pc {

// The screen saver's role: the X window to draw into (0: the root window),
// and the host's signals, which end the run or break it since no key ever
// comes here.
struct SaverWindow {
  unsigned long window = 0;
  const volatile sig_atomic_t* breakRaised = nullptr;
  const volatile sig_atomic_t* endRaised = nullptr;
};

struct WindowOptions {
  std::string title;
  int scale = 0;  // 0: fit the desktop
  bool fullscreen = false;
  // Each painted frame as it is; by default the frames presented between
  // two draws are shown blended.
  bool flicker = false;
  // Set: draw into another program's window instead of opening one.
  std::optional<SaverWindow> saver{};
};

// Opens the window. Returns null and sets `error` when no window can be had.
std::unique_ptr<Display> makeWindowDisplay(const WindowOptions& options, std::string& error);

}  // namespace pc
