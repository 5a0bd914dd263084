// The terminal back-end: the alternate screen, raw input, hidden cursor;
// only changed cells are written, one write per frame.
#pragma once

#include <memory>
#include <string>

#include "console/display.h"

namespace pc {

// Takes over the terminal on standard input and output. Returns null and
// sets `error` when standard output is not a terminal.
std::unique_ptr<Display> makeTerminalDisplay(std::string& error);

}  // namespace pc
