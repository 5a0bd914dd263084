/*
 * Keeps SDL from trying Wayland where no session is named, and tells afterwards whether SDL
 * settled on a driver that shows nothing; a nonempty SDL_VIDEODRIVER overrules both.
 */
#include "sdl_video/video_driver.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace sdl_video {

namespace {

bool isSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

void preferVisibleVideoDrivers() {
  if (!isSet("SDL_VIDEODRIVER") && !isSet("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
}

bool onInvisibleVideoDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
         !isSet("SDL_VIDEODRIVER");
}

}  // namespace sdl_video
