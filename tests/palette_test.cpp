/*
 * Checks chosen entries of the EGA and VGA colour tables, in levels from 0 to 63, and the widening
 * of such levels to bytes.
 */
#include "console/palette.h"

#include <gtest/gtest.h>

namespace {

TEST(Palette, EgaColoursFollowTheSixBitRule) {
  EXPECT_EQ(pc::egaColour(0), (pc::Rgb6{0, 0, 0}));
  EXPECT_EQ(pc::egaColour(1), (pc::Rgb6{0, 0, 42}));
  // 20 is 16 + 4: the 4 gives red its 42, the 16 gives green its 21.
  EXPECT_EQ(pc::egaColour(20), (pc::Rgb6{42, 21, 0}));  // brown
  EXPECT_EQ(pc::egaColour(56), (pc::Rgb6{21, 21, 21}));
  EXPECT_EQ(pc::egaColour(63), (pc::Rgb6{63, 63, 63}));
}

TEST(Palette, VgaDefaultBlocks) {
  const auto& dac = pc::vgaDefaultDac();
  // The text colours come first, through the default attribute palette.
  EXPECT_EQ(dac[6], (pc::Rgb6{42, 21, 0}));
  EXPECT_EQ(dac[15], (pc::Rgb6{63, 63, 63}));
  // 16 and 31 are the ends of the grey ramp; the hue circles start at 32, with paler and darker
  // ones further on.
  EXPECT_EQ(dac[16], (pc::Rgb6{0, 0, 0}));
  EXPECT_EQ(dac[31], (pc::Rgb6{63, 63, 63}));
  EXPECT_EQ(dac[32], (pc::Rgb6{0, 0, 63}));
  EXPECT_EQ(dac[40], (pc::Rgb6{63, 0, 0}));
  EXPECT_EQ(dac[42], (pc::Rgb6{63, 31, 0}));
  EXPECT_EQ(dac[44], (pc::Rgb6{63, 63, 0}));
  EXPECT_EQ(dac[48], (pc::Rgb6{0, 63, 0}));
  EXPECT_EQ(dac[56], (pc::Rgb6{31, 31, 63}));
  EXPECT_EQ(dac[104], (pc::Rgb6{0, 0, 28}));
  EXPECT_EQ(dac[247], (pc::Rgb6{11, 12, 16}));
  EXPECT_EQ(dac[248], (pc::Rgb6{0, 0, 0}));
  EXPECT_EQ(dac[255], (pc::Rgb6{0, 0, 0}));
}

TEST(Palette, WideningFillsTheLowBits) {
  // A plain shift by two would turn 63 into 252; repeating the top two bits below gives 252 + 3 =
  // 255.
  EXPECT_EQ(pc::widen6(0), 0);
  EXPECT_EQ(pc::widen6(63), 255);
  EXPECT_EQ(pc::widen6(42), 170);
  EXPECT_EQ(pc::widen6(21), 85);
}

}  // namespace
