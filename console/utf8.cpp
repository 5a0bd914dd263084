#include "console/utf8.h"

namespace pc {

void appendUtf8(std::string& out, char32_t ch) {
  if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = 0xFFFD;
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::string utf8(char32_t ch) {
  std::string out;
  appendUtf8(out, ch);
  return out;
}

Utf8Decoder::Step Utf8Decoder::feed(unsigned char byte) {
  if (pending_ > 0) {
    if (byte < low_ || byte > high_) {
      pending_ = 0;
      return Step::Broken;
    }
    low_ = 0x80;
    high_ = 0xBF;
    code_ = (code_ << 6) | (byte & 0x3F);
    return --pending_ == 0 ? Step::Char : Step::More;
  }
  low_ = 0x80;
  high_ = 0xBF;
  if (byte < 0x80) {
    code_ = byte;
    return Step::Char;
  }
  // The second byte's range rules out the overlong forms (after E0, F0),
  // the surrogates (after ED) and the values past U+10FFFF (after F4), so
  // that no value has to be checked once it is whole.
  if (byte >= 0xC2 && byte <= 0xDF) {
    pending_ = 1;
    code_ = byte & 0x1F;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    pending_ = 2;
    code_ = byte & 0x0F;
    if (byte == 0xE0) low_ = 0xA0;
    if (byte == 0xED) high_ = 0x9F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    pending_ = 3;
    code_ = byte & 0x07;
    if (byte == 0xF0) low_ = 0x90;
    if (byte == 0xF4) high_ = 0x8F;
  } else {
    return Step::Invalid;
  }
  return Step::More;
}

std::vector<char32_t> decodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  Utf8Decoder decoder;
  for (size_t i = 0; i < text.size();) {
    switch (decoder.feed(static_cast<unsigned char>(text[i]))) {
      case Utf8Decoder::Step::Char:
        out.push_back(decoder.character());
        ++i;
        break;
      case Utf8Decoder::Step::Broken:
        break;  // the same byte again, as a start
      case Utf8Decoder::Step::More:
      case Utf8Decoder::Step::Invalid:
        ++i;
        break;
    }
  }
  return out;
}

}  // namespace pc
