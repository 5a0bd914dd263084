/*
 * Settles which SDL video drivers are tried, puts into words why no window came, and works out the
 * size a window opens at. Environment variables steer the first two, and one set to an empty
 * string counts as not set. The sizing is plain arithmetic in startSize, which openingSize feeds
 * with the desktop SDL reports.
 */
#include "platform/sdl_video/video_driver.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace sdl_video {

namespace {

bool isSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

std::string valueOf(const char* name) {
  return isSet(name) ? std::getenv(name) : "";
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

std::string explainNoWindow(bool videoStarted, const std::string& sdlError) {
  const std::string said = sdlError.empty() ? "no window was given" : sdlError;
  // With several variables set, just the first in this order is named: the driver asked for, then
  // Wayland, then X.
  if (isSet("SDL_VIDEODRIVER"))
    return "cannot open a window with SDL_VIDEODRIVER=" + valueOf("SDL_VIDEODRIVER") + ": " + said;
  if (isSet("WAYLAND_DISPLAY"))
    return "cannot open a window on WAYLAND_DISPLAY=" + valueOf("WAYLAND_DISPLAY") + ": " + said;
  if (isSet("DISPLAY")) {
    // X11 is tried first; when SDL's video does not even start, nobody
    // answered there.
    return "cannot open a window on DISPLAY=" + valueOf("DISPLAY") + ": " +
           (videoStarted ? said : "no X server answers");
  }
  return "cannot open a window: there is no graphical desktop (neither DISPLAY nor "
         "WAYLAND_DISPLAY is set)";
}

WindowSize startSize(int scale, WindowSize desktop, WindowSize base) {
  // Leave room for the title bar and the desktop's own panels.
  constexpr int kMargin = 64;
  // The 0 x 0 that openingSize passes when SDL cannot tell the desktop's size makes room -64,
  // which counts as unknown.
  const int room = desktop.h - kMargin;
  const bool known = desktop.w > 0 && room > 0;
  if (scale > 0) {
    const WindowSize asked{base.w * scale, base.h * scale};
    if (!known || (asked.w <= desktop.w && asked.h <= room)) return asked;
  }
  if (!known) return base;
  // Both sides of base must be above zero, as they divide here. For 640 x 400 on a 1920 x 1080
  // desktop, room is 1016 and fit is min(3, 2) = 2, so the window is 1280 x 800.
  const int fit = std::min(desktop.w / base.w, room / base.h);
  if (fit >= 1) return WindowSize{base.w * fit, base.h * fit};
  // Not even one: the largest size of the picture's shape that fits.
  const long long across = static_cast<long long>(room) * base.w / base.h;
  // For 640 x 400 with room 300, across is 480: a desktop 600 wide gets 480 x 300, one 400 wide
  // gets 400 x 250.
  if (across <= desktop.w) return WindowSize{static_cast<int>(across), room};
  return WindowSize{desktop.w,
                    static_cast<int>(static_cast<long long>(desktop.w) * base.h / base.w)};
}

WindowSize openingSize(int scale, WindowSize base, std::string& notice) {
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
  const WindowSize size = startSize(scale, WindowSize{usable.w, usable.h}, base);
  notice.clear();
  // The width alone tells, since a size that was cut down is narrower as well as lower.
  if (scale > 0 && size.w < base.w * scale)
    notice = "--scale=" + std::to_string(scale) +
             " does not fit the desktop; the window opens at " + std::to_string(size.w) + " x " +
             std::to_string(size.h);
  return size;
}

}  // namespace sdl_video
