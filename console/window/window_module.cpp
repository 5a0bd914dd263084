// The window back-end as a module of its own, loaded by the host only when a
// window is asked for, so that a headless or terminal run never loads SDL
// and the many libraries it pulls in.
#include "console/window/window_display.h"

extern "C" __attribute__((visibility("default"))) pc::Display* suiteOpenWindow(
    const pc::WindowOptions& options, std::string& error) {
  return pc::makeWindowDisplay(options, error).release();
}
