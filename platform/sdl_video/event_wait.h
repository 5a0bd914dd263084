// Waiting for SDL's next event without SDL's own wake-up messages.
//
// While SDL waits on X, each event that arrives makes it send one more to
// its window, through a second connection to the X server, to wake the
// wait. When the program closes its window just after such an event (the
// key that ends a run), the server may take that message after the window
// is gone; the error it sends back is read as SDL's video stops, and the X
// library then ends a run that had ended well with status 1. On X this
// waits on the connection itself, so that no such message is ever sent;
// elsewhere it is SDL's own wait.
#pragma once

#include <SDL.h>

namespace sdl_video {

class EventWait {
 public:
  // SDL's own wait, until a window is known.
  EventWait() = default;
  // For the windows of SDL's video as it runs now, `window` among them.
  explicit EventWait(SDL_Window* window);

  // As SDL_WaitEventTimeout: true with the next event in `event`, false
  // once `timeoutMs` has passed (a negative timeout never passes).
  bool next(SDL_Event& event, int timeoutMs) const;

 private:
  int xConnection_ = -1;
};

}  // namespace sdl_video
