// Choosing SDL's video driver so that a window is either really seen or
// refused. Shared by the console's window back-end and by winglow's display
// frame, which both start SDL's video themselves.
#pragma once

#include <string>

namespace sdl_video {

// Without a Wayland session, asking Wayland first only prints complaints:
// try X11 and the console's KMS, unless SDL_VIDEODRIVER says otherwise.
// Call before SDL's video starts.
void preferVisibleVideoDrivers();

// SDL falls back on an invisible off-screen "display" when there is no real
// one; a window nobody can see is no window, unless asked for by name.
// Call after SDL's video has started.
bool onInvisibleVideoDriver();

// Why no window could be had, in words that name what was tried: the X
// display, the Wayland display, the driver asked for, or that there is no
// desktop at all. `videoStarted`: SDL's video came up (so a display
// answered); `sdlError`: what SDL said. Starts "cannot open a window".
std::string explainNoWindow(bool videoStarted, const std::string& sdlError);

struct WindowSize {
  int w = 0, h = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The window's first size: `scale` times `base`, or for scale 0 the largest
// whole multiple that fits the usable desktop (and when not even one does,
// the largest size of that shape that fits). A scale too large for a desktop
// of known size is cut down to what scale 0 gives.
WindowSize startSize(int scale, WindowSize desktop, WindowSize base);

// startSize on the desktop SDL reports (video started). When a scale had to
// be cut down, `notice` says so in a line for the user; else it is emptied.
WindowSize openingSize(int scale, WindowSize base, std::string& notice);

}  // namespace sdl_video
