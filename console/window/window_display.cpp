#include "console/window/window_display.h"

namespace pc {

// Placeholder until the window back-end lands: refuses plainly.
std::unique_ptr<Display> makeWindowDisplay(const WindowOptions&, std::string& error) {
  error = "the window display is not built yet";
  return nullptr;
}

}  // namespace pc
