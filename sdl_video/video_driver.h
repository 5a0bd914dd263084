// Choosing SDL's video driver so that a window is either really seen or
// refused. Shared by the console's window back-end and by winglow's display
// frame, which both start SDL's video themselves.
#pragma once

namespace sdl_video {

// Without a Wayland session, asking Wayland first only prints complaints:
// try X11 and the console's KMS, unless SDL_VIDEODRIVER says otherwise.
// Call before SDL's video starts.
void preferVisibleVideoDrivers();

// SDL falls back on an invisible off-screen "display" when there is no real
// one; a window nobody can see is no window, unless asked for by name.
// Call after SDL's video has started.
bool onInvisibleVideoDriver();

}  // namespace sdl_video
