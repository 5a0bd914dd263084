// The screen dump: a text picture of the model, one item a line, and its
// reader.
#pragma once

#include <string>
#include <string_view>

#include "console/screen.h"

namespace host {

std::string screenDump(const pc::ScreenModel& screen);

// The screen as a person reads it: UTF-8 text, one line per row, each
// glyph as its Unicode character, blanks at the ends of rows left out.
std::string screenText(const pc::ScreenModel& screen);

// Reads a dump back into a model: the mode, the size, the cursor, the
// palette line of mode 0 and every cell. The dump holds no colours of the
// DAC, so the model gets the mode's default DAC (and, in mode 13, a black
// frame). Returns false, saying what is wrong in `error`, when the text is
// not a whole dump; a line end after the last row is allowed, nothing more.
bool readScreenDump(std::string_view text, pc::ScreenModel& screen, std::string& error);

}  // namespace host
