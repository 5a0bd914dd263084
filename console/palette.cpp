/*
 * Computes the colour tables from bit patterns and short lists of levels, with 6-bit channels from
 * 0 to 63. Both 256-entry tables are built on their first use and then shared by reference.
 */
#include "console/palette.h"

namespace pc {

// Each channel adds 42 for its strong bit and 21 for its weak one. Colour 20 has bits 2 and 4 set,
// giving red 42, green 21 and blue 0, a brown.
Rgb6 egaColour(int c) {
  auto channel = [c](int fullBit, int thirdBit) {
    return static_cast<uint8_t>(42 * ((c >> fullBit) & 1) + 21 * ((c >> thirdBit) & 1));
  };
  return Rgb6{channel(2, 5), channel(1, 4), channel(0, 3)};
}

const std::array<uint8_t, 16>& defaultAttributePalette() {
  static const std::array<uint8_t, 16> table{0,  1,  2,  3,  4,  5,  20, 7,
                                             56, 57, 58, 59, 60, 61, 62, 63};
  return table;
}

const std::array<Rgb6, 256>& textModeDac() {
  static const std::array<Rgb6, 256> dac = [] {
    std::array<Rgb6, 256> d{};
    for (int c = 0; c < 64; ++c) d[static_cast<size_t>(c)] = egaColour(c);
    return d;
  }();
  return dac;
}

namespace {

// One block of 24 hues walks round the colour wheel from blue through
// magenta, red, yellow and green back to blue, with five levels per side.
void fillHueBlock(std::array<Rgb6, 256>& d, int first, const uint8_t (&l)[5]) {
  // Each side holds one channel at lo and another at hi while the third moves between them. Six
  // sides of four new colours make the 24.
  const uint8_t lo = l[0], hi = l[4];
  const Rgb6 hues[24] = {
      {lo, lo, hi},   {l[1], lo, hi}, {l[2], lo, hi}, {l[3], lo, hi}, {hi, lo, hi},
      {hi, lo, l[3]}, {hi, lo, l[2]}, {hi, lo, l[1]}, {hi, lo, lo},   {hi, l[1], lo},
      {hi, l[2], lo}, {hi, l[3], lo}, {hi, hi, lo},   {l[3], hi, lo}, {l[2], hi, lo},
      {l[1], hi, lo}, {lo, hi, lo},   {lo, hi, l[1]}, {lo, hi, l[2]}, {lo, hi, l[3]},
      {lo, hi, hi},   {lo, l[3], hi}, {lo, l[2], hi}, {lo, l[1], hi},
  };
  for (int i = 0; i < 24; ++i) d[static_cast<size_t>(first + i)] = hues[i];
}

}  // namespace

const std::array<Rgb6, 256>& vgaDefaultDac() {
  static const std::array<Rgb6, 256> dac = [] {
    std::array<Rgb6, 256> d{};
    const auto& attrs = defaultAttributePalette();
    for (int i = 0; i < 16; ++i)
      d[static_cast<size_t>(i)] = egaColour(attrs[static_cast<size_t>(i)]);
    const uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (int i = 0; i < 16; ++i)
      d[static_cast<size_t>(16 + i)] = Rgb6{greys[i], greys[i], greys[i]};
    // Each group of three rows shares a peak of 63, 28 or 16, and a rising lowest level makes the
    // hues paler.
    const uint8_t levels[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
    };
    // The last block starts at 32 + 24 * 8 = 224 and ends at 247.
    for (int b = 0; b < 9; ++b) fillHueBlock(d, 32 + 24 * b, levels[b]);
    return d;  // 248-255 stay black
  }();
  return dac;
}

}  // namespace pc
