/*
 * Pins the generator, the rounding and the string helpers to values worked out by hand or by a
 * second formula. A draw is the 24-bit state divided by 2^24, so the generator tests can check a
 * result against the state it left behind. The rest are tables and single calls at the edges:
 * halves, 16-bit limits, empty results.
 */
#include "console/numeric.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Random, UnseededSequenceStartsFromTheFixedState) {
  pc::Random a, b;
  // The product is about 5.4e12, past 32 bits, so it is formed in 64 bits before the reduction
  // modulo 2^24.
  const uint64_t firstState = (327680ull * 16598013ull + 12820163ull) % 16777216ull;
  // Exact equality holds because a state below 2^24 fits a float's significand and the divisor is
  // a power of two.
  EXPECT_EQ(a.next(), static_cast<float>(firstState) / 16777216.0f);
  EXPECT_EQ(a.state(), firstState);
  b.next();
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.next(), b.next()) << i;
}

TEST(Random, RepeatsAndReseeds) {
  pc::Random r;
  float v = r.next();
  // An argument of 0 repeats the last draw without advancing, hence the second identical call.
  EXPECT_EQ(r.rnd(0), v);
  EXPECT_EQ(r.rnd(0), v);
  // A negative argument reseeds from its bits, so the same argument gives the
  // same value whatever came before.
  pc::Random other;
  // Two draws against r's one leave the generators in different states before the reseeding.
  other.next();
  other.next();
  EXPECT_EQ(r.rnd(-1.5f), other.rnd(-1.5f));
}

TEST(Random, RandomizeReplacesTheMiddleBitsOnly) {
  pc::Random a, b;
  a.randomize(1234.0);
  b.randomize(1234.0);
  EXPECT_EQ(a.state(), b.state());
  EXPECT_EQ(a.state() & 0xFF, pc::Random::kInitialState & 0xFF);
  pc::Random c;
  c.randomize(4321.0);
  EXPECT_NE(a.state(), c.state());
}

TEST(Random, PickFourGivesFourOnlyFromTheTopQuarter) {
  pc::Random r;
  bool sawFour = false;
  for (int i = 0; i < 100000; ++i) {
    const int pick = r.pick(4) + 1;
    ASSERT_GE(pick, 1);
    ASSERT_LE(pick, 4);
    // 12582912 is three quarters of 2^24: from there on state * 4 / 2^24 reaches 3, and the pick
    // is 4.
    ASSERT_EQ(pick == 4, r.state() >= 12582912u) << r.state();
    sawFour |= pick == 4;
  }
  EXPECT_TRUE(sawFour);
}

// The integer form of INT(RND * n) against the value as a real times n,
// floored, for the sizes the programs use, zero and negative ones included.
TEST(Random, PickIsTheFloorOfTheDrawTimesN) {
  pc::Random r;
  for (int i = 0; i < 20000; ++i) {
    // n runs from -200 to 499. Below zero, floor and truncation differ: half of -3 is -1.5, which
    // floors to -2.
    const int n = i % 700 - 200;
    const int pick = r.pick(n);
    ASSERT_EQ(pick, static_cast<int>(std::floor(static_cast<double>(r.current()) * n)))
        << "state " << r.state() << ", n " << n;
  }
}

TEST(Conversions, RoundingRules) {
  struct Case {
    double x;
    int16_t integer;
    double floor, trunc;
  };
  // Halves go to the even neighbour, and results outside 16 bits become -32768. So 32767.5 rounds
  // to 32768 and overflows, while -32768.5 rounds to -32768 and still fits.
  const Case cases[] = {
      {0.5, 0, 0, 0},
      {1.5, 2, 1, 1},
      {2.5, 2, 2, 2},
      {3.5, 4, 3, 3},
      {-0.5, 0, -1, -0},
      {-2.3, -2, -3, -2},
      {2.7, 3, 2, 2},
      {-1.5, -2, -2, -1},
      {32767.4, 32767, 32767, 32767},
      {32767.5, -32768, 32767, 32767},
      {32766.5, 32766, 32766, 32766},
      {-32768.5, -32768, -32769, -32768},
      {-32767.5, -32768, -32768, -32767},
      {-32766.5, -32766, -32767, -32766},
      {4503599627370497.0, -32768, 4503599627370497.0, 4503599627370497.0},
      {40000, -32768, 40000, 40000},
      {-40000, -32768, -40000, -40000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc::toInteger(c.x), c.integer) << c.x;
    EXPECT_EQ(pc::floorOf(c.x), c.floor) << c.x;
    EXPECT_EQ(pc::truncOf(c.x), c.trunc) << c.x;
  }
  EXPECT_EQ(pc::toInteger(std::nan("")), -32768);
}

TEST(Conversions, SixteenBitArithmeticWraps) {
  EXPECT_EQ(pc::wrap16(32767 + 1), -32768);
  EXPECT_EQ(pc::wrap16(-32768 - 1), 32767);
  EXPECT_EQ(pc::wrap16(300 * 300), static_cast<int16_t>(90000 - 65536));
}

TEST(Strings, EdgesOfTheHelpers) {
  EXPECT_EQ(pc::numberText(0), " 0");
  EXPECT_EQ(pc::numberText(7), " 7");
  EXPECT_EQ(pc::numberText(-3), "-3");
  EXPECT_EQ(pc::bareNumberText(42), "42");
  EXPECT_EQ(pc::bareNumberText(-42), "-42");
  // Positions count from 1, so 4 is just past the end.
  EXPECT_EQ(pc::mid("abc", 4, 1), "");
  EXPECT_EQ(pc::mid("abc", 2, 80), "bc");
  EXPECT_EQ(pc::mid("abc", 1, 0), "");
  EXPECT_EQ(pc::left("abc", 5), "abc");
  EXPECT_EQ(pc::left("abc", 2), "ab");
  EXPECT_EQ(pc::right("abc", 2), "bc");
  EXPECT_EQ(pc::right("abc", 9), "abc");
  EXPECT_EQ(pc::space(3), "   ");
  EXPECT_EQ(pc::space(0), "");
  EXPECT_EQ(pc::chr(219), std::string(1, '\xdb'));
  // Bytes above 127 keep their value; only the ASCII letters change case.
  EXPECT_EQ(pc::upper("abZ\x81"), "ABZ\x81");
  EXPECT_EQ(pc::lower("ABz\x9a"), "abz\x9a");
  EXPECT_EQ(pc::rtrim("ab  "), "ab");
  EXPECT_EQ(pc::rtrim("   "), "");
}

}  // namespace
