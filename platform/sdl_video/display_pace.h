// How often a window's display shows a new picture, and whether the window
// can be seen at all: nothing is drawn more often than that, nor into a
// window nobody can see.
#pragma once

#include <SDL.h>

namespace sdl_video {

// A display that does not say its rate (a virtual one, Xvfb) is taken to
// refresh this often.
constexpr int kUsualRefreshRate = 60;

// The refresh rate of the display the window is on, in Hz: its display
// mode's, else the display's current mode's, else kUsualRefreshRate.
int refreshRate(SDL_Window* window);

// False while the window is minimised or hidden.
bool windowSeen(SDL_Window* window);

// Spaces draws at most one a refresh. A draw that comes late sets the pace
// anew from then rather than hurrying to catch up; one that comes early
// waits for its turn, so draws between the program's presents keep to the
// display's rate on average.
class DrawPace {
 public:
  void setRate(int perSecond);
  // Performance-counter ticks until a draw may start (0: now).
  Uint64 ticksUntilDue(Uint64 now) const { return now < next_ ? next_ - now : 0; }
  // The same in whole milliseconds, rounded up.
  int millisUntilDue(Uint64 now) const;
  // A draw starts at `now`.
  void drawn(Uint64 now);

 private:
  Uint64 period_ = 0;
  Uint64 next_ = 0;
};

}  // namespace sdl_video
