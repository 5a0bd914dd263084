/*
 * Opens the SDL window behind the plain Display interface, passing null and `error` through.
 */
#include "console/window/window_display.h"

#include "console/window/sdl_display.h"

namespace pc {

std::unique_ptr<Display> makeWindowDisplay(const WindowOptions& options, std::string& error) {
  return window::SdlDisplay::open(options, error);
}

}  // namespace pc
