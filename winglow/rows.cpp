#include "winglow/rows.h"

#include <bit>
#include <cstring>
#include <iterator>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define WINGLOW_X86 1
#endif

namespace winglow {

namespace {

// Surfaces are little-endian; on such a host one plain store does it.
template <typename T>
void StoreLittle(uint8_t* d, T v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(d, &v, sizeof v);
  } else {
    for (size_t k = 0; k < sizeof v; ++k) d[k] = static_cast<uint8_t>(v >> (8 * k));
  }
}

// A 16-bit layout as three (shift, mask) pairs applied to the whole source
// pixel: a positive shift moves right, a negative one left.
template <int RS, uint32_t RM, int GS, uint32_t GM, int BS, uint32_t BM>
struct Layout16 {
  static constexpr int kRedShift = RS, kGreenShift = GS, kBlueShift = BS;
  static constexpr uint32_t kRedMask = RM, kGreenMask = GM, kBlueMask = BM;
};
using Rgb565 = Layout16<8, 0xF800, 5, 0x07E0, 3, 0x001F>;
using Bgr565 = Layout16<-8, 0xF800, 5, 0x07E0, 19, 0x001F>;
using Rgb555 = Layout16<9, 0x7C00, 6, 0x03E0, 3, 0x001F>;
using Bgr555 = Layout16<-7, 0x7C00, 6, 0x03E0, 19, 0x001F>;

template <int S>
constexpr uint32_t Shift(uint32_t p) {
  if constexpr (S >= 0)
    return p >> S;
  else
    return p << -S;
}

template <typename L>
constexpr uint16_t Pack16(uint32_t p) {
  return static_cast<uint16_t>((Shift<L::kRedShift>(p) & L::kRedMask) |
                               (Shift<L::kGreenShift>(p) & L::kGreenMask) |
                               (Shift<L::kBlueShift>(p) & L::kBlueMask));
}

template <typename L>
void Pack16Tail(const int32_t* source, uint8_t* destination, int from, int count) {
  for (int i = from; i < count; ++i) {
    StoreLittle<uint16_t>(destination + 2 * i, Pack16<L>(static_cast<uint32_t>(source[i])));
  }
}

void Pack24Tail(const int32_t* source, uint8_t* destination, int from, int count) {
  for (int i = from; i < count; ++i) {
    const uint32_t p = static_cast<uint32_t>(source[i]);
    destination[3 * i] = static_cast<uint8_t>(p);
    destination[3 * i + 1] = static_cast<uint8_t>(p >> 8);
    destination[3 * i + 2] = static_cast<uint8_t>(p >> 16);
  }
}

#ifdef WINGLOW_X86

template <int S>
__m128i ShiftSse2(__m128i p) {
  if constexpr (S >= 0)
    return _mm_srli_epi32(p, S);
  else
    return _mm_slli_epi32(p, -S);
}

template <typename L>
__m128i Pack16Sse2(__m128i p) {
  const __m128i v = _mm_or_si128(
      _mm_or_si128(
          _mm_and_si128(ShiftSse2<L::kRedShift>(p), _mm_set1_epi32(static_cast<int>(L::kRedMask))),
          _mm_and_si128(ShiftSse2<L::kGreenShift>(p),
                        _mm_set1_epi32(static_cast<int>(L::kGreenMask)))),
      _mm_and_si128(ShiftSse2<L::kBlueShift>(p), _mm_set1_epi32(static_cast<int>(L::kBlueMask))));
  // Sign-extend the 16-bit value so that the signed saturating pack keeps
  // its bits.
  return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);
}

// Eight pixels per step.
template <typename L>
void PackRow16Sse2(const int32_t* source, uint8_t* destination, int count) {
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 2 * i),
                     _mm_packs_epi32(Pack16Sse2<L>(a), Pack16Sse2<L>(b)));
  }
  Pack16Tail<L>(source, destination, i, count);
}

// Where the layout puts one bit of the source pixel (zero if nowhere).
template <typename L>
constexpr uint32_t Destination16(uint32_t bit) {
  return Pack16<L>(bit);
}

// The AVX2 form's constants for one layout, worked out from the plain form
// so that the two cannot disagree. Each source channel byte k (blue 0, green
// 1, red 2) keeps its top bits and is multiplied by 2 to the power of one
// past where its top bit lands: that puts the 16-bit pixel at bits 8..23 of
// the 32-bit one.
template <typename L>
struct Madd16 {
  static constexpr uint32_t KeptBits(int k) {
    uint32_t kept = 0;
    for (int b = 0; b < 8; ++b)
      if (Destination16<L>(1u << (8 * k + b)) != 0) kept |= 1u << b;
    return kept;
  }
  static constexpr int Exponent(int k) {
    return std::countr_zero(Destination16<L>(1u << (8 * k + 7))) + 1;
  }
  static constexpr uint32_t kKept = KeptBits(0) | KeptBits(1) << 8 | KeptBits(2) << 16;
  // Blue and green share a 16-bit half, so they share the second factor
  // and the first carries the difference between them.
  static constexpr int kLow = Exponent(0) < Exponent(1) ? Exponent(0) : Exponent(1);
  static constexpr int kRedByte = Exponent(2) > 14 ? Exponent(2) - 14 : 0;
  static constexpr uint32_t kByteFactors =
      1u << (Exponent(0) - kLow) | 1u << (Exponent(1) - kLow) << 8 | 1u << kRedByte << 16;
  static constexpr uint32_t kHalfFactors = 1u << kLow | 1u << (Exponent(2) - kRedByte) << 16;
  // The byte factors are signed bytes and the half factors signed 16-bit
  // values, and each 16-bit sum of the first multiply stays below 2^15.
  static_assert(Exponent(0) - kLow < 7 && Exponent(1) - kLow < 7 && kRedByte < 7);
  static_assert(kLow < 15 && Exponent(2) - kRedByte < 15);
  static_assert((KeptBits(0) << (Exponent(0) - kLow)) + (KeptBits(1) << (Exponent(1) - kLow)) <
                    0x8000 &&
                KeptBits(2) << kRedByte < 0x8000);
};

// Two multiply-adds place all three channels at once: the first multiplies
// each kept byte (unsigned) by its factor and sums blue with green into the
// low 16-bit half, the second multiplies each half by its factor and adds
// them into the 32-bit pixel. Four operations per eight pixels, where
// shifting and masking the channels one by one took six.
template <typename L>
__attribute__((target("avx2"))) __m256i Pack16Avx2(__m256i p) {
  using M = Madd16<L>;
  const __m256i kept = _mm256_and_si256(p, _mm256_set1_epi32(static_cast<int>(M::kKept)));
  const __m256i pairs =
      _mm256_maddubs_epi16(kept, _mm256_set1_epi32(static_cast<int>(M::kByteFactors)));
  const __m256i placed =
      _mm256_madd_epi16(pairs, _mm256_set1_epi32(static_cast<int>(M::kHalfFactors)));
  return _mm256_srli_epi32(placed, 8);
}

// Sixteen pixels; the pack works within 128-bit lanes, so the quarters are
// put back in order afterwards.
template <typename L>
__attribute__((target("avx2"))) void Pack16Step(const int32_t* source, uint8_t* destination) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + 8));
  const __m256i packed = _mm256_packus_epi32(Pack16Avx2<L>(a), Pack16Avx2<L>(b));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination),
                      _mm256_permute4x64_epi64(packed, 0xD8));
}

// Thirty-two pixels per step (a longer loop body leaves less to where the
// linker happens to put it, see SwapRow32Avx2), then sixteen, then one by
// one.
template <typename L>
__attribute__((target("avx2"))) void PackRow16Avx2(const int32_t* source, uint8_t* destination,
                                                   int count) {
  int i = 0;
  for (; i + 32 <= count; i += 32) {
    Pack16Step<L>(source + i, destination + 2 * i);
    Pack16Step<L>(source + i + 16, destination + 2 * i + 32);
  }
  for (; i + 16 <= count; i += 16) Pack16Step<L>(source + i, destination + 2 * i);
  Pack16Tail<L>(source, destination, i, count);
}

#endif

template <typename L>
void PackRow16Plain(const int32_t* source, uint8_t* destination, int count) {
  Pack16Tail<L>(source, destination, 0, count);
}

template <RowConverter Plain, RowConverter Sse2, RowConverter Avx2>
RowConverter Pick() {
  if (row_forms::HaveAvx2()) return Avx2;
  if (row_forms::HaveSse2()) return Sse2;
  return Plain;
}

}  // namespace

namespace row_forms {

void CopyRow32Plain(const int32_t* source, uint8_t* destination, int count) {
  if (count > 0) std::memcpy(destination, source, sizeof(int32_t) * static_cast<size_t>(count));
}

void SwapRow32Plain(const int32_t* source, uint8_t* destination, int count) {
  for (int i = 0; i < count; ++i) {
    const uint32_t p = static_cast<uint32_t>(source[i]);
    StoreLittle<uint32_t>(destination + 4 * i,
                          ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF));
  }
}

void PackSwapRow24Plain(const int32_t* source, uint8_t* destination, int count) {
  for (int i = 0; i < count; ++i) {
    const uint32_t p = static_cast<uint32_t>(source[i]);
    destination[3 * i] = static_cast<uint8_t>(p >> 16);
    destination[3 * i + 1] = static_cast<uint8_t>(p >> 8);
    destination[3 * i + 2] = static_cast<uint8_t>(p);
  }
}

// Four pixels become twelve bytes through one 64-bit and one 32-bit word.
void PackRow24Plain(const int32_t* source, uint8_t* destination, int count) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const uint64_t a = static_cast<uint32_t>(source[i]) & 0xFFFFFFu;
    const uint64_t b = static_cast<uint32_t>(source[i + 1]) & 0xFFFFFFu;
    const uint64_t c = static_cast<uint32_t>(source[i + 2]) & 0xFFFFFFu;
    const uint32_t d = static_cast<uint32_t>(source[i + 3]) & 0xFFFFFFu;
    StoreLittle<uint64_t>(destination + 3 * i, a | (b << 24) | (c << 48));
    StoreLittle<uint32_t>(destination + 3 * i + 8, static_cast<uint32_t>(c >> 16) | (d << 8));
  }
  Pack24Tail(source, destination, i, count);
}

void PackRow565Plain(const int32_t* s, uint8_t* d, int n) {
  PackRow16Plain<Rgb565>(s, d, n);
}
void PackSwapRow565Plain(const int32_t* s, uint8_t* d, int n) {
  PackRow16Plain<Bgr565>(s, d, n);
}
void PackRow555Plain(const int32_t* s, uint8_t* d, int n) {
  PackRow16Plain<Rgb555>(s, d, n);
}
void PackSwapRow555Plain(const int32_t* s, uint8_t* d, int n) {
  PackRow16Plain<Bgr555>(s, d, n);
}

#ifdef WINGLOW_X86

bool HaveSse2() {
  return __builtin_cpu_supports("sse2");
}
bool HaveAvx2() {
  return __builtin_cpu_supports("avx2");
}

// 64-byte blocks, then the rest byte by byte. A short row copied this way
// keeps up with one long memcpy, where a memcpy per row does not.
void CopyRow32Sse2(const int32_t* source, uint8_t* destination, int count) {
  const uint8_t* s = reinterpret_cast<const uint8_t*>(source);
  const size_t n = sizeof(int32_t) * static_cast<size_t>(count);
  size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 48));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i + 16), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i + 32), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i + 48), d);
  }
  for (; i < n; ++i) destination[i] = s[i];
}

__attribute__((target("avx2"))) void CopyRow32Avx2(const int32_t* source, uint8_t* destination,
                                                   int count) {
  const uint8_t* s = reinterpret_cast<const uint8_t*>(source);
  const size_t n = sizeof(int32_t) * static_cast<size_t>(count);
  size_t i = 0;
  for (; i + 128 <= n; i += 128) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 32));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 64));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 96));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i + 32), b);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i + 64), c);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i + 96), d);
  }
  for (; i < n; ++i) destination[i] = s[i];
}

void PackRow565Sse2(const int32_t* s, uint8_t* d, int n) {
  PackRow16Sse2<Rgb565>(s, d, n);
}
void PackSwapRow565Sse2(const int32_t* s, uint8_t* d, int n) {
  PackRow16Sse2<Bgr565>(s, d, n);
}
void PackRow555Sse2(const int32_t* s, uint8_t* d, int n) {
  PackRow16Sse2<Rgb555>(s, d, n);
}
void PackSwapRow555Sse2(const int32_t* s, uint8_t* d, int n) {
  PackRow16Sse2<Bgr555>(s, d, n);
}

// Eight pixels in which each lane has dropped its four top bytes (and, for
// the swapped order, reversed the three others): six four-byte words of
// output, at words 0..2 and 4..6.
template <bool Swap>
__attribute__((target("avx2"))) __m256i Squeeze24(const int32_t* source) {
  const __m256i squeeze =
      Swap ? _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5,
                              4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1)
           : _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5,
                              6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source)), squeeze);
}

// Thirty-two pixels per step become three whole 32-byte stores: one
// cross-lane permute per eight pixels moves their six words to where they
// go in the stores, and blends join neighbouring groups. That is two
// shuffles per eight pixels and three stores per thirty-two, where storing
// each group's 24 bytes on its own took three shuffles and two stores per
// eight. Then eight pixels per step, and the last few one by one.
template <bool Swap>
__attribute__((target("avx2"))) void PackRow24Avx2Form(const int32_t* source, uint8_t* destination,
                                                       int count) {
  const __m256i first = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 3);
  const __m256i second = _mm256_setr_epi32(2, 4, 5, 6, 3, 3, 0, 1);
  const __m256i third = _mm256_setr_epi32(5, 6, 3, 3, 0, 1, 2, 4);
  const __m256i fourth = _mm256_setr_epi32(3, 3, 0, 1, 2, 4, 5, 6);
  int i = 0;
  for (; i + 32 <= count; i += 32) {
    const __m256i a = _mm256_permutevar8x32_epi32(Squeeze24<Swap>(source + i), first);
    const __m256i b = _mm256_permutevar8x32_epi32(Squeeze24<Swap>(source + i + 8), second);
    const __m256i c = _mm256_permutevar8x32_epi32(Squeeze24<Swap>(source + i + 16), third);
    const __m256i d = _mm256_permutevar8x32_epi32(Squeeze24<Swap>(source + i + 24), fourth);
    __m256i* out = reinterpret_cast<__m256i*>(destination + 3 * i);
    _mm256_storeu_si256(out, _mm256_blend_epi32(a, b, 0xC0));
    _mm256_storeu_si256(out + 1, _mm256_blend_epi32(b, c, 0xF0));
    _mm256_storeu_si256(out + 2, _mm256_blend_epi32(c, d, 0xFC));
  }
  for (; i + 8 <= count; i += 8) {
    const __m256i p = _mm256_permutevar8x32_epi32(Squeeze24<Swap>(source + i), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 3 * i), _mm256_castsi256_si128(p));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(destination + 3 * i + 16),
                     _mm256_extracti128_si256(p, 1));
  }
  if (Swap)
    PackSwapRow24Plain(source + i, destination + 3 * i, count - i);
  else
    Pack24Tail(source, destination, i, count);
}

void PackRow24Avx2(const int32_t* s, uint8_t* d, int n) {
  PackRow24Avx2Form<false>(s, d, n);
}

// Red and blue of eight pixels change places, the top byte becomes 0.
__attribute__((target("avx2"))) void Swap8(const int32_t* source, uint8_t* destination) {
  const __m256i swap = _mm256_setr_epi8(2, 1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1, 2,
                                        1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1);
  _mm256_storeu_si256(
      reinterpret_cast<__m256i*>(destination),
      _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source)), swap));
}

// Thirty-two pixels per step, then eight, then one by one. A loop of one
// load, shuffle and store per step is so short that where the linker puts
// it decides its speed: across a 64-byte boundary of code it ran at 0.6 of
// memcpy, within one at 1.0. Four of them per step keep up either way.
__attribute__((target("avx2"))) void SwapRow32Avx2(const int32_t* source, uint8_t* destination,
                                                   int count) {
  int i = 0;
  for (; i + 32 <= count; i += 32) {
    Swap8(source + i, destination + 4 * i);
    Swap8(source + i + 8, destination + 4 * i + 32);
    Swap8(source + i + 16, destination + 4 * i + 64);
    Swap8(source + i + 24, destination + 4 * i + 96);
  }
  for (; i + 8 <= count; i += 8) Swap8(source + i, destination + 4 * i);
  SwapRow32Plain(source + i, destination + 4 * i, count - i);
}
void PackSwapRow24Avx2(const int32_t* s, uint8_t* d, int n) {
  PackRow24Avx2Form<true>(s, d, n);
}

void PackRow565Avx2(const int32_t* s, uint8_t* d, int n) {
  PackRow16Avx2<Rgb565>(s, d, n);
}
void PackSwapRow565Avx2(const int32_t* s, uint8_t* d, int n) {
  PackRow16Avx2<Bgr565>(s, d, n);
}
void PackRow555Avx2(const int32_t* s, uint8_t* d, int n) {
  PackRow16Avx2<Rgb555>(s, d, n);
}
void PackSwapRow555Avx2(const int32_t* s, uint8_t* d, int n) {
  PackRow16Avx2<Bgr555>(s, d, n);
}

#else

bool HaveSse2() {
  return false;
}
bool HaveAvx2() {
  return false;
}
void CopyRow32Sse2(const int32_t* s, uint8_t* d, int n) {
  CopyRow32Plain(s, d, n);
}
void CopyRow32Avx2(const int32_t* s, uint8_t* d, int n) {
  CopyRow32Plain(s, d, n);
}
void PackRow565Sse2(const int32_t* s, uint8_t* d, int n) {
  PackRow565Plain(s, d, n);
}
void PackSwapRow565Sse2(const int32_t* s, uint8_t* d, int n) {
  PackSwapRow565Plain(s, d, n);
}
void PackRow555Sse2(const int32_t* s, uint8_t* d, int n) {
  PackRow555Plain(s, d, n);
}
void PackSwapRow555Sse2(const int32_t* s, uint8_t* d, int n) {
  PackSwapRow555Plain(s, d, n);
}
void PackRow24Avx2(const int32_t* s, uint8_t* d, int n) {
  PackRow24Plain(s, d, n);
}
void SwapRow32Avx2(const int32_t* s, uint8_t* d, int n) {
  SwapRow32Plain(s, d, n);
}
void PackSwapRow24Avx2(const int32_t* s, uint8_t* d, int n) {
  PackSwapRow24Plain(s, d, n);
}
void PackRow565Avx2(const int32_t* s, uint8_t* d, int n) {
  PackRow565Plain(s, d, n);
}
void PackSwapRow565Avx2(const int32_t* s, uint8_t* d, int n) {
  PackSwapRow565Plain(s, d, n);
}
void PackRow555Avx2(const int32_t* s, uint8_t* d, int n) {
  PackRow555Plain(s, d, n);
}
void PackSwapRow555Avx2(const int32_t* s, uint8_t* d, int n) {
  PackSwapRow555Plain(s, d, n);
}

#endif

}  // namespace row_forms

void CopyRow32(const int32_t* source, uint8_t* destination, int count) {
  using namespace row_forms;
  static const RowConverter form = Pick<CopyRow32Plain, CopyRow32Sse2, CopyRow32Avx2>();
  form(source, destination, count);
}

void SwapRow32(const int32_t* source, uint8_t* destination, int count) {
  using namespace row_forms;
  static const RowConverter form = Pick<SwapRow32Plain, SwapRow32Plain, SwapRow32Avx2>();
  form(source, destination, count);
}

void PackRow24(const int32_t* source, uint8_t* destination, int count) {
  using namespace row_forms;
  static const RowConverter form = Pick<PackRow24Plain, PackRow24Plain, PackRow24Avx2>();
  form(source, destination, count);
}

void PackSwapRow24(const int32_t* source, uint8_t* destination, int count) {
  using namespace row_forms;
  static const RowConverter form =
      Pick<PackSwapRow24Plain, PackSwapRow24Plain, PackSwapRow24Avx2>();
  form(source, destination, count);
}

void PackRow565(const int32_t* source, uint8_t* destination, int count) {
  using namespace row_forms;
  static const RowConverter form = Pick<PackRow565Plain, PackRow565Sse2, PackRow565Avx2>();
  form(source, destination, count);
}

void PackSwapRow565(const int32_t* source, uint8_t* destination, int count) {
  using namespace row_forms;
  static const RowConverter form =
      Pick<PackSwapRow565Plain, PackSwapRow565Sse2, PackSwapRow565Avx2>();
  form(source, destination, count);
}

void PackRow555(const int32_t* source, uint8_t* destination, int count) {
  using namespace row_forms;
  static const RowConverter form = Pick<PackRow555Plain, PackRow555Sse2, PackRow555Avx2>();
  form(source, destination, count);
}

void PackSwapRow555(const int32_t* source, uint8_t* destination, int count) {
  using namespace row_forms;
  static const RowConverter form =
      Pick<PackSwapRow555Plain, PackSwapRow555Sse2, PackSwapRow555Avx2>();
  form(source, destination, count);
}

RowConverter ChooseRowConverter(int bitCount, uint32_t redMask, uint32_t greenMask,
                                uint32_t blueMask) {
  static constexpr RowConverter kConverters[] = {CopyRow32,     SwapRow32,     PackRow24,
                                                 PackSwapRow24, PackRow565,    PackSwapRow565,
                                                 PackRow555,    PackSwapRow555};
  for (size_t i = 0; i < std::size(kPixelLayouts); ++i) {
    const PixelLayout& l = kPixelLayouts[i];
    if (l.bitCount == bitCount && l.redMask == redMask && l.greenMask == greenMask &&
        l.blueMask == blueMask)
      return kConverters[i];
  }
  return nullptr;
}

const PixelLayout* FindPixelLayout(const char* name) {
  for (const PixelLayout& l : kPixelLayouts)
    if (std::strcmp(l.name, name) == 0) return &l;
  return nullptr;
}

void DecodeRow(const PixelLayout& layout, const uint8_t* source, uint8_t* rgb, int count) {
  const int bytes = layout.bitCount / 8;
  const uint32_t masks[3] = {layout.redMask, layout.greenMask, layout.blueMask};
  for (int i = 0; i < count; ++i) {
    uint32_t v = 0;
    for (int k = 0; k < bytes; ++k) v |= static_cast<uint32_t>(source[i * bytes + k]) << (8 * k);
    for (int c = 0; c < 3; ++c) {
      const int shift = std::countr_zero(masks[c]);
      const int bits = std::popcount(masks[c]);
      uint32_t value = (v & masks[c]) >> shift;
      if (bits < 8) value = (value << (8 - bits)) | (value >> (2 * bits - 8));
      rgb[3 * i + c] = static_cast<uint8_t>(value);
    }
  }
}

}  // namespace winglow
