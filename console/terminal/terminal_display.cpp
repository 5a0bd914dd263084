#include "console/terminal/terminal_display.h"

namespace pc {

// Placeholder until the terminal back-end lands: refuses plainly.
std::unique_ptr<Display> makeTerminalDisplay(std::string& error) {
  error = "the terminal display is not built yet";
  return nullptr;
}

}  // namespace pc
