// Glyph strings that more than one of the warm and grey glow programs print.
// Code page 437: 176-178 light, medium and dark shade, 219 full block.
#pragma once

#include <string_view>

namespace effects::glyphs {

inline constexpr std::string_view kBlock = "\xDB";
inline constexpr std::string_view kThreeBlocks = "\xDB\xDB\xDB";
inline constexpr std::string_view kRising = "\xB0\xB1\xB2\xDB";  // light to full
inline constexpr std::string_view kFalling = "\xDB\xB2\xB1";     // full to medium
inline constexpr std::string_view kShades = "\xB0\xB1\xB2";      // light, medium, dark

}  // namespace effects::glyphs
