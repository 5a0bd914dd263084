// Drawing into a window of another program: a screen saver's, or the root
// window. Shared by the console's window back-end and winglow's window.
#pragma once

#include <SDL.h>

#include <string>

namespace sdl_video {

// SDL's hold on the X window `id` (0: the root window), or null with the
// reason in `error`. SDL asks a window it did not make for no events at
// all; this one is asked for the changes of its size and for exposures,
// never for keys or the pointer, so the picture follows it and its owner
// keeps its input. Call after SDL's video has started; X only.
SDL_Window* adoptWindow(unsigned long id, std::string& error);

// A renderer for an adopted window: the one SDL_RENDER_DRIVER names, else
// SDL's software renderer, which draws into any window as it is (OpenGL
// would want a window made for it), through the window's own surface
// (left to itself SDL backs that surface with OpenGL, which without a
// graphics card is drawn again by the processor, over many threads).
// Null, with the reason in `error`, when there is none.
SDL_Renderer* adoptedWindowRenderer(SDL_Window* window, std::string& error);

// Lets go of an adopted window: it shows its own background again (the
// screen saver's black, the desktop's pattern), and its owner is told to
// draw it anew; it stays where it is.
void releaseWindow(SDL_Window* window);

}  // namespace sdl_video
