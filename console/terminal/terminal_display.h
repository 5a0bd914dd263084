// The terminal back-end: the alternate screen, raw input, hidden cursor;
// only changed cells are written, one write per frame.
#pragma once

#include <memory>
#include <string>

#include "console/display.h"
#include "console/terminal/colours.h"

namespace pc {

// Takes over the terminal on standard input and output. Returns null and
// sets `error` when standard input or output is not a terminal, or the
// terminal cannot move its cursor. `narrow`: the 40-column grid one
// terminal column a cell at any width (it is so anyway below 80 columns).
// `flicker`: a painted frame (the flare) as it is, not averaged with the one
// before. `program`: the name for the terminal's title ("NAME - F1: keys"),
// where the terminal has a title; the title it had comes back at the end.
std::unique_ptr<Display> makeTerminalDisplay(std::string& error, bool narrow = false,
                                             bool flicker = false, const std::string& program = {});

// The same on a terminal of the caller's choosing (a pseudo-terminal in a
// test or a benchmark), with the colours fixed rather than read from the
// environment.
std::unique_ptr<Display> makeTerminalDisplay(int inputFd, int outputFd, ColourMode colours,
                                             std::string& error, bool narrow = false,
                                             bool flicker = false);

// False where TERM names a terminal that cannot move its cursor ("dumb"):
// there the screen cannot be shown.
bool terminalCanMoveTheCursor();

}  // namespace pc
