#include "host/screenshot.h"

#include "console/render.h"
#if SUITE_HAS_PNG
#include "host/module.h"
#endif

namespace host {

namespace {
using WritePng = bool (*)(const std::string&, int, int, const std::vector<uint8_t>&, std::string&);

WritePng pngWriter(std::string& error) {
#if SUITE_HAS_PNG
  static WritePng write = nullptr;
  if (!write)
    write = reinterpret_cast<WritePng>(
        moduleEntry("suite-png.so", "suiteWritePng", "the PNG writer", error));
  return write;
#else
  error = "this build writes no PNG files";
  return nullptr;
#endif
}
}  // namespace

bool pngWriterReady(std::string& error) {
  return pngWriter(error) != nullptr;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error) {
  const WritePng write = pngWriter(error);
  return write && write(path, width, height, rgb, error);
}

bool writeScreenshot(const pc::ScreenModel& screen, const std::string& path, std::string& error) {
  std::vector<uint32_t> argb;
  pc::renderScreen(screen, argb);
  std::vector<uint8_t> rgb(argb.size() * 3);
  for (size_t i = 0; i < argb.size(); ++i) {
    rgb[i * 3] = static_cast<uint8_t>(argb[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(argb[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(argb[i]);
  }
  return writePng(path, screen.pixelWidth(), screen.pixelHeight(), rgb, error);
}

}  // namespace host
