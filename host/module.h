// The suite's modules: the parts that need libraries of their own (the
// window's SDL, the PNG writer's libpng), loaded by a program only when it
// uses them, so that a run without them starts without those libraries.
#pragma once

#include <string>

namespace host {

// The entry `symbol` of the module `file` (say "suite-png.so"): from
// ../lib/suite beside the program (an install, and the build, which lays its
// modules out the same way), else from the folder the build left it in.
// Null when it cannot be loaded, and `error` says so: "WHAT cannot be
// loaded: " and the reason. A module once loaded stays.
void* moduleEntry(const char* file, const char* symbol, const char* what, std::string& error);

}  // namespace host
