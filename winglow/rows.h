// Row converters: one row of 0x00RRGGBB screen pixels into the pixel layout
// of the display's surface, packed with no gaps. Plain logic, no display.
#pragma once

#include <cstdint>

namespace winglow {

using RowConverter = void (*)(const int32_t* source, uint8_t* destination, int count);

void CopyRow32(const int32_t* source, uint8_t* destination, int count);
void SwapRow32(const int32_t* source, uint8_t* destination, int count);
void PackRow24(const int32_t* source, uint8_t* destination, int count);
void PackSwapRow24(const int32_t* source, uint8_t* destination, int count);
void PackRow565(const int32_t* source, uint8_t* destination, int count);
void PackSwapRow565(const int32_t* source, uint8_t* destination, int count);
void PackRow555(const int32_t* source, uint8_t* destination, int count);
void PackSwapRow555(const int32_t* source, uint8_t* destination, int count);

// The converter for a surface of this bit count and these channel masks, or
// nullptr when the layout is not one of the eight known ones.
RowConverter ChooseRowConverter(int bitCount, uint32_t redMask, uint32_t greenMask,
                                uint32_t blueMask);

// The eight layouts by name, as the command line spells them.
struct PixelLayout {
  const char* name;
  int bitCount;
  uint32_t redMask, greenMask, blueMask;
};
inline constexpr PixelLayout kPixelLayouts[] = {
    {"xrgb8888", 32, 0x00FF0000, 0x0000FF00, 0x000000FF},
    {"xbgr8888", 32, 0x000000FF, 0x0000FF00, 0x00FF0000},
    {"bgr24", 24, 0x00FF0000, 0x0000FF00, 0x000000FF},
    {"rgb24", 24, 0x000000FF, 0x0000FF00, 0x00FF0000},
    {"rgb565", 16, 0xF800, 0x07E0, 0x001F},
    {"bgr565", 16, 0x001F, 0x07E0, 0xF800},
    {"xrgb1555", 16, 0x7C00, 0x03E0, 0x001F},
    {"xbgr1555", 16, 0x001F, 0x03E0, 0x7C00},
};
const PixelLayout* FindPixelLayout(const char* name);

// Reads `count` packed pixels of `layout` back into 8-bit R, G, B triples;
// channels narrower than 8 bits are widened by repeating their top bits.
void DecodeRow(const PixelLayout& layout, const uint8_t* source, uint8_t* rgb, int count);

// The separate forms behind the dispatching converters above, so that the
// benchmark and the tests can hold them against each other.
namespace row_forms {
void CopyRow32Plain(const int32_t*, uint8_t*, int);
void SwapRow32Plain(const int32_t*, uint8_t*, int);
void PackRow24Plain(const int32_t*, uint8_t*, int);
void PackSwapRow24Plain(const int32_t*, uint8_t*, int);
void PackRow565Plain(const int32_t*, uint8_t*, int);
void PackSwapRow565Plain(const int32_t*, uint8_t*, int);
void PackRow555Plain(const int32_t*, uint8_t*, int);
void PackSwapRow555Plain(const int32_t*, uint8_t*, int);
bool HaveSse2();
void CopyRow32Sse2(const int32_t*, uint8_t*, int);
void PackRow565Sse2(const int32_t*, uint8_t*, int);
void PackSwapRow565Sse2(const int32_t*, uint8_t*, int);
void PackRow555Sse2(const int32_t*, uint8_t*, int);
void PackSwapRow555Sse2(const int32_t*, uint8_t*, int);
bool HaveAvx2();
void CopyRow32Avx2(const int32_t*, uint8_t*, int);
void SwapRow32Avx2(const int32_t*, uint8_t*, int);
void PackRow24Avx2(const int32_t*, uint8_t*, int);
void PackSwapRow24Avx2(const int32_t*, uint8_t*, int);
void PackRow565Avx2(const int32_t*, uint8_t*, int);
void PackSwapRow565Avx2(const int32_t*, uint8_t*, int);
void PackRow555Avx2(const int32_t*, uint8_t*, int);
void PackSwapRow555Avx2(const int32_t*, uint8_t*, int);
}  // namespace row_forms

}  // namespace winglow
