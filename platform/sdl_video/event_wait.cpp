#include "platform/sdl_video/event_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

namespace sdl_video {

EventWait::EventWait(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    xConnection_ = ConnectionNumber(info.info.x11.display);
#else
  (void)window;
#endif
}

bool EventWait::next(SDL_Event& event, int timeoutMs) const {
  if (xConnection_ < 0) return SDL_WaitEventTimeout(&event, timeoutMs) != 0;
  const Uint64 start = SDL_GetTicks64();
  for (;;) {
    // Pumping reads all the X connection holds, so what comes next arrives
    // on it; a signal ends the poll early and is seen by the pump.
    SDL_PumpEvents();
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
    int left = -1;
    if (timeoutMs >= 0) {
      const Uint64 spent = SDL_GetTicks64() - start;
      if (spent >= static_cast<Uint64>(timeoutMs)) return false;
      left = timeoutMs - static_cast<int>(spent);
    }
    pollfd ready{xConnection_, POLLIN, 0};
    poll(&ready, 1, left);
  }
}

}  // namespace sdl_video
