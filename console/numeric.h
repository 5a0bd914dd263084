// Reals, 16-bit integers, conversions, the random generator and the string
// helpers that every DOS program of the suite computes with.
//
// Reals are `float` wherever they are stored; expressions are written in
// double and rounded to float at the store, as the PC's coprocessor did.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// 16-bit integer arithmetic wraps modulo 2^16 and never traps.
constexpr int16_t wrap16(int64_t v) {
  return static_cast<int16_t>(static_cast<uint16_t>(v));
}

// The conversions run inside every program's innermost loops, so they are
// inline and call no library function.

// Rounding toward minus infinity, as a real.
inline double floorOf(double x) {
  return std::floor(x);
}
// Rounding toward zero, as a real.
inline double truncOf(double x) {
  return std::trunc(x);
}
// Nearest integer, halves to even; out of the 16-bit range gives -32768.
inline int16_t toInteger(double x) {
  if (!(x >= -32768.5 && x <= 32767.5)) return -32768;
#ifdef __FAST_MATH__
  const double r = std::nearbyint(x);
#else
  // Adding 1.5 * 2^52 leaves no bits for a fraction, so the sum is rounded
  // to a whole number as the rounding mode says (halves to even by default,
  // as nearbyint would); taking it away again is exact.
  constexpr double kShift = 6755399441055744.0;
  const double r = (x + kShift) - kShift;
#endif
  if (r > 32767.0) return -32768;  // 32767.5 rounds to 32768
  return static_cast<int16_t>(r);
}

// " 7" for 7, "-3" for -3: the one leading blank of a non-negative number.
std::string numberText(double v);
// `v` with `digits` significant digits, as printf's %.*g writes it in the C
// locale.
std::string realText(double v, int digits);
// numberText without its leading blank.
std::string bareNumberText(double v);

// 1-based substring; a start beyond the end gives "", never an error.
std::string mid(std::string_view s, int start, int length);
std::string left(std::string_view s, int n);
std::string right(std::string_view s, int n);
std::string chr(int code);
std::string space(int n);
std::string upper(std::string_view s);
std::string lower(std::string_view s);
std::string rtrim(std::string_view s);

// The 24-bit linear congruential generator; one per program run.
class Random {
 public:
  static constexpr uint32_t kInitialState = 0x50000;

  // rnd() and rnd(x > 0): step and return the new value in [0, 1).
  float next() {
    state_ = step(state_);
    return current();
  }
  // The generator's next state after s.
  static constexpr uint32_t step(uint32_t s) { return (s * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu; }
  // INT(value * n) for the value of state s.
  static constexpr int scale(uint32_t s, int n) {
    return static_cast<int>((static_cast<int64_t>(s) * n) >> 24);
  }
  // rnd(x): 0 repeats the last value, a negative x reseeds from its bits.
  float rnd(float x);
  float current() const { return static_cast<float>(state_) / 16777216.0f; }
  // INT(RND * n): one fresh draw scaled to 0..n-1. The value is the state
  // over 2^24, so the floor of value * n is the state * n shifted down by 24
  // bits, exact for every n (a shift of a negative product floors as well).
  int pick(int n) {
    state_ = step(state_);
    return scale(state_, n);
  }

  void randomize(double seed);
  // The last seed given to randomize, so that a recording can replay it.
  const std::optional<double>& seed() const { return seed_; }
  uint32_t state() const { return state_; }
  void setState(uint32_t s) { state_ = s & 0xFFFFFFu; }

 private:
  uint32_t state_ = kInitialState;
  std::optional<double> seed_;
};

// The whole of `text` as a finite decimal real: an optional minus, digits
// with an optional point, an optional exponent (what std::from_chars reads;
// not every standard library has from_chars for reals yet, the browser
// build's has not). False for anything else, or out of a double's range.
bool readDecimal(std::string_view text, double& value);
// The whole of `text` as a whole number: an optional minus and digits, in
// the long long range. The same rule as readDecimal without the point and
// the exponent: every number a user gives (options, key scripts) is read by
// one of the two.
bool readWholeDecimal(std::string_view text, long long& value);

}  // namespace pc
