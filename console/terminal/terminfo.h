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

// The codes around a window title for the terminal named `term`: its
// entry's own, or for the xterm family (whose entries name none, though
// xterm and the terminals that take its name all set the title with OSC 2)
// OSC 2 and BEL; none for another terminal, which might show them as text.
struct TitleCodes {
  std::string start, end;
  bool empty() const { return start.empty(); }
};
TitleCodes titleCodesFor(const char* term, const std::optional<TerminfoEntry>& entry);

}  // namespace pc
