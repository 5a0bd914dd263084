// Whether a window manager looks after SDL's windows. Full screen on X is a
// request to the window manager; on an X server without one nothing acts on
// it, though SDL then believes the window covers the screen.
#pragma once

#include <SDL.h>

namespace sdl_video {

// False only where the window is on X and the X server has no window manager
// that says so (the _NET_SUPPORTING_WM_CHECK property of the root window).
// Anything that cannot be asked (another video driver, no X library loaded)
// counts as looked after.
bool windowManaged(SDL_Window* window);

}  // namespace sdl_video
