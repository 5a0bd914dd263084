// The PNG writer as a module of its own (suite-png.so), loaded by the host
// for the first screenshot, so that a run without one never loads libpng.
#include "host/png_file.h"

extern "C" __attribute__((visibility("default"))) bool suiteWritePng(
    const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
    std::string& error) {
  return host::png::write(path, width, height, rgb, error);
}
