// What an SDL event means to the PC: a key, the break, the end of the run,
// or a change to the window itself. A pure function, so the keyboard can be
// checked against a table without a window.
#pragma once

#include <SDL.h>

#include <vector>

#include "console/keys.h"

namespace pc::window {

struct Action {
  enum class Kind {
    Key,               // `key` was typed
    Break,             // Ctrl+Break
    Close,             // the window was closed
    ToggleFullscreen,  // Alt+Enter
    Redraw,            // the window needs its picture again
    ReloadTexture,     // the renderer lost its textures
  };
  Kind kind;
  Key key{};
  friend bool operator==(const Action&, const Action&) = default;
};

// Most events mean nothing here and give no action; typed text can give
// several keys at once.
std::vector<Action> translateEvent(const SDL_Event& event);

}  // namespace pc::window
