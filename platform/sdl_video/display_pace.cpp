/*
 * Finds a window's refresh rate and spaces its drawings one period apart, in performance counter
 * ticks.
 */
#include "platform/sdl_video/display_pace.h"

namespace sdl_video {

int refreshRate(SDL_Window* window) {
  SDL_DisplayMode mode{};
  int rate = 0;
  if (SDL_GetWindowDisplayMode(window, &mode) == 0) rate = mode.refresh_rate;
  if (rate <= 0 && SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0)
    rate = mode.refresh_rate;
  return rate > 0 ? rate : kUsualRefreshRate;
}

bool windowSeen(SDL_Window* window) {
  return (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

void DrawPace::setRate(int perSecond) {
  period_ = SDL_GetPerformanceFrequency() / static_cast<Uint64>(perSecond > 0 ? perSecond : 1);
}

int DrawPace::millisUntilDue(Uint64 now) const {
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  // Rounded up, so that a remaining fraction of a millisecond does not become zero.
  return static_cast<int>((ticksUntilDue(now) * 1000 + frequency - 1) / frequency);
}

void DrawPace::drawn(Uint64 now) {
  // Less than a period late keeps the beat, otherwise it restarts: with period_ 10 and next_ 100,
  // 103 gives 110 but 125 gives 135.
  next_ = now >= next_ && now - next_ < period_ ? next_ + period_ : now + period_;
}

}  // namespace sdl_video
