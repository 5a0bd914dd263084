// SDL events made up as the system would send them, for the tests of the
// window back-end and of the SDL2 frame.
#pragma once

#include <SDL2/SDL.h>

#include <cstring>

namespace sdl_testing {

inline SDL_Event ofType(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

inline SDL_Event keyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e = ofType(SDL_KEYDOWN);
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

inline SDL_Event textInput(const char* utf8) {
  SDL_Event e = ofType(SDL_TEXTINPUT);
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

inline SDL_Event windowEvent(Uint8 what) {
  SDL_Event e = ofType(SDL_WINDOWEVENT);
  e.window.event = what;
  return e;
}

}  // namespace sdl_testing
