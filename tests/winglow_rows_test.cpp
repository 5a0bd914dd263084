/*
 * Checks the converters that turn a row of 0x00RRGGBB pixels into the bytes of a display layout,
 * and DecodeRow, which turns such bytes back into RGB. Fixed colours with known bytes pin down the
 * layouts; random rows then compare the SSE2, AVX2 and public forms with the plain ones. The tests
 * that run a converter go through Convert, which guards the end of the output. ChooseRowConverter
 * links the two halves: it picks the converter from a layout's bit count and masks, and the
 * decoding test uses it to make its input.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "winglow/rows.h"

namespace winglow {
namespace {

std::vector<uint8_t> Convert(RowConverter convert, const std::vector<int32_t>& row, int bytes) {
  // One spare byte past the row shows any write beyond it.
  std::vector<uint8_t> out(row.size() * bytes + 1, 0xAA);
  convert(row.data(), out.data(), static_cast<int>(row.size()));
  // This is an EXPECT because a fatal assertion cannot be used in a function that returns a value.
  // The guard byte is then removed, so callers compare the row alone.
  EXPECT_EQ(out.back(), 0xAA) << "wrote past the row";
  out.pop_back();
  return out;
}

// Pure red, green, blue and white in each of the eight layouts, as bytes in
// memory order.
TEST(WinglowRowConvertersTest, PrimaryColoursInEachLayout) {
  const std::vector<int32_t> row{0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
  // The bytes are in little-endian order: red in 5-6-5 is 0xF800 and is stored as 0x00, 0xF8. In
  // the 32-bit layouts the fourth byte must be 0.
  struct Case {
    const char* name;
    RowConverter convert;
    int bytes;
    std::vector<uint8_t> want;
  } cases[] = {
      {"CopyRow32",
       CopyRow32,
       4,
       {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}},
      {"SwapRow32",
       SwapRow32,
       4,
       {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0}},
      {"PackRow24", PackRow24, 3, {0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF}},
      {"PackSwapRow24", PackSwapRow24, 3, {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"PackRow565", PackRow565, 2, {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF}},
      {"PackSwapRow565", PackSwapRow565, 2, {0x1F, 0x00, 0xE0, 0x07, 0x00, 0xF8, 0xFF, 0xFF}},
      {"PackRow555", PackRow555, 2, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F}},
      {"PackSwapRow555", PackSwapRow555, 2, {0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C, 0xFF, 0x7F}},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.convert, row, c.bytes), c.want) << c.name;
}

TEST(WinglowRowConvertersTest, SixteenBitFormsKeepTheTopBitsOfEachChannel) {
  // 0x00 0x87 0xC3 0x3C: R 10000111, G 11000011, B 00111100.
  const std::vector<int32_t> row{0x0087C33C};
  auto value = [&](RowConverter c) {
    // Joins the two bytes low one first, so the expected values can be written as shifted
    // channels.
    const auto b = Convert(c, row, 2);
    return b[0] | (b[1] << 8);
  };
  // Low bits are cut off, not rounded: red 0x87 is 135, and 135 / 8 = 16.875 must give 0x10, not
  // 0x11. Green keeps 110000 (0x30) in six bits but 11000 (0x18) in five, and blue keeps 00111
  // (0x07).
  EXPECT_EQ(value(PackRow565), (0x10 << 11) | (0x30 << 5) | 0x07);
  EXPECT_EQ(value(PackSwapRow565), (0x07 << 11) | (0x30 << 5) | 0x10);
  EXPECT_EQ(value(PackRow555), (0x10 << 10) | (0x18 << 5) | 0x07);
  EXPECT_EQ(value(PackSwapRow555), (0x07 << 10) | (0x18 << 5) | 0x10);
}

TEST(WinglowRowConvertersTest, TopByteOfTheSourceNeverReachesTheOutput) {
  const std::vector<int32_t> row{static_cast<int32_t>(0xFF123456)};
  EXPECT_EQ(Convert(SwapRow32, row, 4), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0}));
  EXPECT_EQ(Convert(PackRow24, row, 3), (std::vector<uint8_t>{0x56, 0x34, 0x12}));
  // Three 5-bit channels fill 15 bits, so bit 15, the top bit of the second byte, has to stay
  // clear even when the source has its top byte set.
  EXPECT_EQ(Convert(PackRow555, row, 2)[1] & 0x80, 0);
}

// The wide forms against the plain ones on random rows of every length up
// to beyond two of their longest steps, so that each tail length is
// covered; the top bytes are random too, since no form may let them through.
TEST(WinglowRowConvertersTest, EveryFormAgreesWithThePlainOneOnAnyLength) {
  using namespace row_forms;
  // The plain form gives the expected bytes. The dispatch entries are the functions that other
  // code calls, so they are tested on whatever processor runs the test.
  struct Case {
    const char* name;
    RowConverter plain, other;
    int bytes;
  } cases[] = {
      {"copy sse2", CopyRow32Plain, CopyRow32Sse2, 4},
      {"copy avx2", CopyRow32Plain, CopyRow32Avx2, 4},
      {"copy dispatch", CopyRow32Plain, CopyRow32, 4},
      {"swap32 avx2", SwapRow32Plain, SwapRow32Avx2, 4},
      {"swap32 dispatch", SwapRow32Plain, SwapRow32, 4},
      {"24 dispatch", PackRow24Plain, PackRow24, 3},
      {"swap24 avx2", PackSwapRow24Plain, PackSwapRow24Avx2, 3},
      {"swap24 dispatch", PackSwapRow24Plain, PackSwapRow24, 3},
      {"24 avx2", PackRow24Plain, PackRow24Avx2, 3},
      {"565 sse2", PackRow565Plain, PackRow565Sse2, 2},
      {"565 avx2", PackRow565Plain, PackRow565Avx2, 2},
      {"565 dispatch", PackRow565Plain, PackRow565, 2},
      {"swap565 sse2", PackSwapRow565Plain, PackSwapRow565Sse2, 2},
      {"swap565 avx2", PackSwapRow565Plain, PackSwapRow565Avx2, 2},
      {"swap565 dispatch", PackSwapRow565Plain, PackSwapRow565, 2},
      {"555 sse2", PackRow555Plain, PackRow555Sse2, 2},
      {"555 avx2", PackRow555Plain, PackRow555Avx2, 2},
      {"555 dispatch", PackRow555Plain, PackRow555, 2},
      {"swap555 sse2", PackSwapRow555Plain, PackSwapRow555Sse2, 2},
      {"swap555 avx2", PackSwapRow555Plain, PackSwapRow555Avx2, 2},
      {"swap555 dispatch", PackSwapRow555Plain, PackSwapRow555, 2},
  };
  const bool avx2 = HaveAvx2();
  // The fixed seed gives the same rows on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (const Case& c : cases) {
    // Running AVX2 code on a processor without it would stop the whole test program. The choice is
    // made by the case's name, so a new AVX2 case must have avx2 in its name.
    if (std::string(c.name).find("avx2") != std::string::npos && !avx2) continue;
    // Length 0 matters too: the output is then only the guard byte, and a converter must leave it
    // alone.
    for (int length = 0; length <= 72; ++length) {
      std::vector<int32_t> row(length);
      for (auto& p : row) p = static_cast<int32_t>(random());
      EXPECT_EQ(Convert(c.other, row, c.bytes), Convert(c.plain, row, c.bytes))
          << c.name << " length " << length;
    }
  }
}

TEST(WinglowChooseRowConverterTest, PicksEachKnownLayoutAndRefusesTheRest) {
  // The bit count and all three masks must match together. The 5-6-5 masks are refused at 32 bits,
  // the 5-5-5 masks at 15, and a blue mask of 0xFE at 24, because a near match would show wrong
  // colours.
  struct Case {
    int bits;
    uint32_t r, g, b;
    RowConverter want;
  } cases[] = {
      {32, 0x00FF0000, 0x0000FF00, 0x000000FF, CopyRow32},
      {32, 0x000000FF, 0x0000FF00, 0x00FF0000, SwapRow32},
      {24, 0x00FF0000, 0x0000FF00, 0x000000FF, PackRow24},
      {24, 0x000000FF, 0x0000FF00, 0x00FF0000, PackSwapRow24},
      {16, 0xF800, 0x07E0, 0x001F, PackRow565},
      {16, 0x001F, 0x07E0, 0xF800, PackSwapRow565},
      {16, 0x7C00, 0x03E0, 0x001F, PackRow555},
      {16, 0x001F, 0x03E0, 0x7C00, PackSwapRow555},
      {8, 0, 0, 0, nullptr},                              // a palette mode
      {32, 0xFF000000, 0x00FF0000, 0x0000FF00, nullptr},  // channels in the top bytes
      {24, 0x00FF0000, 0x0000FF00, 0x000000FF - 1, nullptr},
      {16, 0x0F00, 0x00F0, 0x000F, nullptr},  // 4-4-4
      {15, 0x7C00, 0x03E0, 0x001F, nullptr},  // 5-5-5 counted as 15 bits
      {32, 0xF800, 0x07E0, 0x001F, nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseRowConverter(c.bits, c.r, c.g, c.b), c.want)
        << c.bits << " " << std::hex << c.r << " " << c.g << " " << c.b;
}

TEST(WinglowDecodeRowTest, ReadsEachLayoutBackWidening) {
  const std::vector<int32_t> row{0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF, 0x0087C33C};
  for (const PixelLayout& layout : kPixelLayouts) {
    RowConverter convert =
        ChooseRowConverter(layout.bitCount, layout.redMask, layout.greenMask, layout.blueMask);
    // Fatal, because calling a null converter on the next line would crash the test program.
    ASSERT_NE(convert, nullptr) << layout.name;
    const auto packed = Convert(convert, row, layout.bitCount / 8);
    std::vector<uint8_t> rgb(row.size() * 3);
    DecodeRow(layout, packed.data(), rgb.data(), static_cast<int>(row.size()));
    // The pure colours come back exactly from all the layouts, including the 16-bit ones; only the
    // fifth pixel depends on the layout.
    std::vector<uint8_t> want{0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    if (layout.bitCount >= 24) {
      want.insert(want.end(), {0x87, 0xC3, 0x3C});
    } else {
      // 5 bits: 10000 -> 10000100; 6 bits: 110000 -> 11000011, 5 bits 11000 -> 11000110.
      const uint8_t green = std::popcount(layout.greenMask) == 6 ? 0xC3 : 0xC6;
      // Widening repeats the top bits of a channel in the freed low bits, so blue 00111 becomes
      // 00111001, or 0x39. This is also what brings a full 11111 back to 0xFF instead of 0xF8.
      want.insert(want.end(), {0x84, green, 0x39});
    }
    EXPECT_EQ(rgb, want) << layout.name;
  }
}

TEST(WinglowPixelLayoutTest, NamesFindTheirLayout) {
  // The result must point into kPixelLayouts itself, not to an equal copy. An unknown name gives
  // null, which callers have to expect.
  for (const PixelLayout& layout : kPixelLayouts) EXPECT_EQ(FindPixelLayout(layout.name), &layout);
  EXPECT_EQ(FindPixelLayout("rgb332"), nullptr);
}

}  // namespace
}  // namespace winglow
