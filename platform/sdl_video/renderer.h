// Choosing SDL's renderer for a window, shared by the console's window
// back-end and winglow's display frame.
#pragma once

#include <SDL.h>

namespace sdl_video {

// A renderer for `window`, the first SDL offers with `flags` (or without
// them, where none has them), except OpenGL
// drawn by the processor (a virtual display, a machine without a graphics
// driver), which gives way to SDL's own software renderer: OpenGL there
// spreads each frame over threads that compete with the program, while the
// software renderer does the same work in one place at a fraction of the
// cost. SDL_RENDER_DRIVER, where set, is obeyed as it is. Null when SDL
// gives none. SDL may make the window anew for another kind of renderer, so
// a window is best kept hidden until this returns.
SDL_Renderer* createRenderer(SDL_Window* window, Uint32 flags);

}  // namespace sdl_video
