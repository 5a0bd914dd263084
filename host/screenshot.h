// PNG screenshots of the model's own pixels, unscaled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/screen.h"

namespace host {

// Loads the PNG module now, so that a run that will need it is refused
// before it begins when it cannot be loaded; false, with the reason.
bool pngWriterReady(std::string& error);
// Writes 8-bit RGB rows (width * 3 bytes each) as a PNG file, through the
// PNG module, loaded the first time: a run without a screenshot does not
// load libpng.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error);
// The screen as the renderer draws it.
bool writeScreenshot(const pc::ScreenModel& screen, const std::string& path, std::string& error);

}  // namespace host
