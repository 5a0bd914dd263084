// The PC's own glyphs, 8 pixels wide: 8 x 16 for 25 text rows, 8 x 8 for 43
// and 50 rows and for mode 13. Each byte is one pixel row, bit 7 leftmost.
// The tables are generated at build time from the PC ROM fonts.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

extern const std::array<std::array<uint8_t, 16>, 256> kFont8x16;
extern const std::array<std::array<uint8_t, 8>, 256> kFont8x8;

}  // namespace pc
