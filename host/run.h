// Running a console program: choose the back-end, hand the program its
// Console, catch how it ended, write the dump and the screenshot, and turn
// all of it into the exit status.
#pragma once

#include <functional>

#include "console/console.h"
#include "host/options.h"

namespace host {

using ConsoleProgram = std::function<void(pc::Console&, const RunOptions&)>;

// The whole of a console program's main().
int runConsoleProgram(int argc, char** argv, const ProgramInfo& info,
                      const ConsoleProgram& program);

// The part after the command line, for tests and for programs that add
// options of their own.
int runConsoleProgram(const ProgramInfo& info, const RunOptions& options,
                      const ConsoleProgram& program);

// The end of a main(): returns `status`. In the browser it ends the process
// with it instead, since a main() that has slept (given the browser its
// turn) returns into nothing that would pass its value on.
int finishMain(int status);

}  // namespace host
