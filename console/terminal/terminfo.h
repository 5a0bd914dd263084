// What the terminal database says of a terminal: asked through ncurses'
// terminfo library, so the terminal's own entry decides. Kept apart because
// <term.h> defines hundreds of macros.
#pragma once

#include <optional>
#include <string>

namespace pc {

struct TerminfoEntry {
  // The number of colours (0: none).
  int colours = 0;
  // The codes around a title (to and from the status line, which xterm's
  // descendants and tmux take as the window's title); empty when the
  // entry has none.
  std::string titleStart, titleEnd;
};

// The entry of the terminal named `term`, or nothing when the database has
// none for it.
std::optional<TerminfoEntry> readTerminfo(const char* term);

}  // namespace pc
