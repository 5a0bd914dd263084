// The colour tables of the PC: the 64 EGA display colours, the default
// attribute palette of text mode and the VGA's default 256-colour palette.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/screen.h"

namespace pc {

// Display colour c (0-63): bits 0-2 blue, green, red at 42, bits 3-5 at 21.
Rgb6 egaColour(int c);
const std::array<uint8_t, 16>& defaultAttributePalette();
// The DAC in text mode: entries 0-63 the EGA colours, the rest black.
const std::array<Rgb6, 256>& textModeDac();
// The VGA's default 256-colour palette.
const std::array<Rgb6, 256>& vgaDefaultDac();
// A 6-bit channel widened to 8 bits: (v << 2) | (v >> 4).
constexpr uint8_t widen6(uint8_t v) {
  return static_cast<uint8_t>((v << 2) | (v >> 4));
}

}  // namespace pc
