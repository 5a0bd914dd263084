// The window back-end: an SDL2 window showing the PC's picture at 4:3.
#pragma once

#include <memory>
#include <string>

#include "console/display.h"

namespace pc {

struct WindowOptions {
  std::string title;
  int scale = 0;  // 0: fit the desktop
  bool fullscreen = false;
  // Each painted frame as it is; by default the frames presented between
  // two draws are shown blended.
  bool flicker = false;
};

// Opens the window. Returns null and sets `error` when no window can be had.
std::unique_ptr<Display> makeWindowDisplay(const WindowOptions& options, std::string& error);

}  // namespace pc
