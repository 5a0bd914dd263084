// PNG files through libpng. The programs write theirs through the PNG module
// (host/screenshot.h), so that only a run with a screenshot loads libpng;
// the build's icon tool and the tests use these directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host::png {

// Writes 8-bit RGB rows (width * 3 bytes each) as a PNG file.
bool write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
           std::string& error);
// Reads any PNG as 8-bit RGB rows; false, with the reason, when it cannot.
bool read(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb,
          std::string& error);

}  // namespace host::png
