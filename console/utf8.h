// UTF-8, both ways, by one rule: only the shortest form of a Unicode scalar
// value is a character. Overlong forms, the surrogates, values past U+10FFFF
// and a sequence cut short are refused, wherever the bytes come from (a key
// script, a terminal's input, a window's typed text).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// Appends the UTF-8 form of a scalar value (a surrogate or a value past
// U+10FFFF is the caller's fault and writes U+FFFD instead).
void appendUtf8(std::string& out, char32_t ch);
std::string utf8(char32_t ch);

// Reads UTF-8 a byte at a time, so that a character may arrive split across
// reads. Each byte is checked as it comes against the ranges the byte before
// allows, so a fault is found at the first byte that cannot belong.
class Utf8Decoder {
 public:
  enum class Step {
    More,     // the byte was taken; the character needs more
    Char,     // the byte completed a character: character() holds it
    Invalid,  // the byte cannot start a character; it was taken
    Broken,   // the character in progress is broken: this byte was not taken,
              // the decoder is back at the start, and the byte is to be read
              // again as the start of what follows
  };

  Step feed(unsigned char byte);
  char32_t character() const { return code_; }
  // True between the first byte of a character and its last: a stream that
  // ends here ends in a truncated character.
  bool midCharacter() const { return pending_ > 0; }
  void reset() { pending_ = 0; }

 private:
  int pending_ = 0;
  char32_t code_ = 0;
  unsigned char low_ = 0x80, high_ = 0xBF;
};

// The characters of a whole text; a malformed sequence is skipped (each
// broken or stray byte as the decoder finds it) and the rest still read.
std::vector<char32_t> decodeUtf8(std::string_view text);

}  // namespace pc
