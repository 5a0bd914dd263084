// The SDL2 frame's message table, apart from frame.h so that the frame's
// interface itself names no SDL type (the browser's frame has no SDL).
#pragma once

#include <SDL2/SDL_events.h>

namespace winglow {

// The message table, for one event taken by the pump.
int ScreenWindowProc(const SDL_Event& event);

}  // namespace winglow
