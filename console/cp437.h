// Code page 437 and Unicode, both ways. Codes 1-31 and 127 map to their
// graphic characters (the smiling face, the arrows, the house).
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

char32_t cp437ToUnicode(uint8_t code);
std::optional<uint8_t> unicodeToCp437(char32_t ch);

}  // namespace pc
