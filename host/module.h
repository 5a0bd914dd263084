// The suite's modules: the parts that need libraries of their own (the
// window's SDL, the PNG writer's libpng), loaded by a program only when it
// uses them, so that a run without them starts without those libraries.
#pragma once

#include <string>

namespace host {

// The folder the modules are loaded from: the program's own folder's
// parent, then SUITE_MODULE_DIR (lib/pcsuite/modules), as the install lays
// them out and the build does too. Never anywhere else: a program keeps no
// path of the machine it was built on. "" with `error` when the program's
// own place is unknown.
std::string moduleFolder(std::string& error);

// The entry `symbol` of the module `file` (say "suite-png.so") from that
// folder. The file is looked at before it is loaded (a file cut short would
// crash the loader). Null when it cannot be loaded, and `error` says so:
// "WHAT cannot be loaded: " and the reason, the loader's own where it
// refused (a library the module needs that is missing). A module once
// loaded stays.
void* moduleEntry(const char* file, const char* symbol, const char* what, std::string& error);

}  // namespace host
