// A tiny program on the terminal back-end for the tests that end it in
// ways a real program should not: a crash, an uncaught exception.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "console/console.h"
#include "console/terminal/terminal_display.h"

// Some of the ways out are an exception that nobody catches, on purpose.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  const std::string how = argc > 1 ? argv[1] : "";
  std::string error;
  auto display = pc::makeTerminalDisplay(error);
  if (!display) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  pc::SystemClock clock;
  pc::Console con(*display, clock);
  con.printText("probe ready");
  con.presentNow();
  if (how == "crash") {
    // A real fault, not a raised signal.
    volatile std::uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 1;  // NOLINT(performance-no-int-to-ptr)
  } else if (how == "throw") {
    throw std::runtime_error("nobody catches this");
  } else if (how == "wait") {
    con.waitKey();
  }
  display->finish(con.screen());
  return 0;
}
