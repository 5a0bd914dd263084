// Code page 437 and Unicode, both ways. Codes 1-31 and 127 map to their
// graphic characters (the smiling face, the arrows, the house).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pc {

char32_t cp437ToUnicode(uint8_t code);
std::optional<uint8_t> unicodeToCp437(char32_t ch);
// The UTF-8 form of a character of the basic plane (all of code page 437).
std::string utf8(char32_t ch);

}  // namespace pc
