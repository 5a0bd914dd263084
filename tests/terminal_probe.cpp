// A tiny program on the terminal back-end for the tests that end it in
// ways a real program should not: a crash, an uncaught exception.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "console/console.h"
#include "console/terminal/terminal_display.h"

int main(int argc, char** argv) {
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
    *reinterpret_cast<volatile int*>(address) = 1;
  } else if (how == "throw") {
    throw std::runtime_error("nobody catches this");
  } else if (how == "wait") {
    con.waitKey();
  }
  display->finish(con.screen());
  return 0;
}
