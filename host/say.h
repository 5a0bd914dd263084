// What the programs tell their user outside the screen, through the C
// library's streams (the standard C++ streams would bring their locales
// into every program, which the browser build downloads).
#pragma once

#include <string>
#include <string_view>

namespace host {

// "PROGRAM: MESSAGE" and a line end on standard error.
void say(std::string_view program, std::string_view message);

// Writes `text` to standard output and flushes it; on failure `error` says
// why.
bool writeStandardOutput(std::string_view text, std::string& error);

}  // namespace host
