#include "console/numeric.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace pc {

std::string realText(double v, int digits) {
  char buf[64];
#if __cpp_lib_to_chars >= 201611L
  const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits).ptr;
  return std::string(buf, end);
#else
  // A standard library without to_chars for reals (the browser build's): the
  // C library's %g, whose decimal point there is always '.'.
  gcvt(v, digits, buf);
  return buf;
#endif
}

std::string numberText(double v) {
  // A positive number has a space where a minus sign would stand.
  std::string text(1, ' ');
  if (v == 0) {
    text += '0';  // no "-0"
  } else if (v == std::floor(v) && std::fabs(v) < 1e15) {
    // A whole number below 10^15 is exact as a long long.
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v)).ptr;
    text.append(buf, end);
  } else {
    text += realText(v, 7);
  }
  // A negative number now reads " -3", so the blank is dropped to leave "-3", while 7 stays " 7".
  if (text[1] == '-') text.erase(0, 1);
  return text;
}

std::string bareNumberText(double v) {
  std::string text = numberText(v);
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

// The start is checked before 1 is taken from it, and substr cuts a length that runs past the end:
// mid("HELLO", 4, 9) is "LO".
std::string mid(std::string_view s, int start, int length) {
  if (start < 1 || length <= 0 || static_cast<size_t>(start) > s.size()) return {};
  return std::string(s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length)));
}

std::string left(std::string_view s, int n) {
  if (n <= 0) return {};
  return std::string(s.substr(0, static_cast<size_t>(n)));
}

std::string right(std::string_view s, int n) {
  if (n <= 0) return {};
  // Without this test the subtraction below would wrap round for an n larger than the string.
  if (static_cast<size_t>(n) >= s.size()) return std::string(s);
  return std::string(s.substr(s.size() - static_cast<size_t>(n)));
}

std::string chr(int code) {
  return std::string(1, static_cast<char>(static_cast<uint8_t>(code)));
}

std::string space(int n) {
  return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string();
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string rtrim(std::string_view s) {
  size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  return std::string(s.substr(0, end));
}

float Random::rnd(float x) {
  if (x == 0.0f) return current();
  if (x < 0.0f) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    uint32_t lo = bits & 0xFFFFu;
    uint32_t hi = bits >> 16;
    // The float's top byte is added in at the bottom and the sum is cut to 24 bits. For -1 the
    // bits are BF800000, which give state 8000BF; equal negative arguments therefore give equal
    // results.
    state_ = ((hi % 256u) * 65536u + lo + hi / 256u) & 0xFFFFFFu;
  }
  return next();
}

void Random::randomize(double seed) {
  seed_ = seed;
  uint64_t bits;
  std::memcpy(&bits, &seed, sizeof bits);
  uint32_t upperFour = static_cast<uint32_t>(bits >> 32);
  uint32_t mixed = (upperFour & 0xFFFFu) ^ (upperFour >> 16);
  // Only the upper 16 of the 24 bits are replaced, so the result also depends on the state before.
  // Seed 1.0 has the upper half 3FF00000, which folds to 3FF0 and, from the initial state, gives
  // 3FF000.
  state_ = (state_ & 0xFFu) | (mixed << 8);
}

bool readDecimal(std::string_view text, double& value) {
  auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  size_t i = text.starts_with('-') ? 1 : 0;
  size_t digits = 0;
  for (; digit(i); ++i) ++digits;
  if (i < text.size() && text[i] == '.')
    for (++i; digit(i); ++i) ++digits;
  // Digits on either side of the point will do, so "5." and ".5" pass but "-" and "." do not.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (!digit(i)) return false;
    while (digit(i)) ++i;
  }
  if (i != text.size()) return false;
  // The text is plain decimal now, so strtod reads exactly it (the programs
  // keep the "C" locale).
  const std::string copy(text);
  // strtod does not clear errno on success, so an old ERANGE would make a good number look out of
  // range.
  errno = 0;
  value = std::strtod(copy.c_str(), nullptr);
  return errno != ERANGE && std::isfinite(value);
}

bool readWholeDecimal(std::string_view text, long long& value) {
  // from_chars in base 10 takes exactly this: no sign but a minus, no
  // blanks, no 0x.
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc{} && stop == end;
}

}  // namespace pc
