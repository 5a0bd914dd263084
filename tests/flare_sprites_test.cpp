// The flare sprites, cell by cell, and the smoothstep they fade with.
#include <gtest/gtest.h>

#include "flare/sprites.h"

namespace {

using flare::SpriteKind;

struct CellCase {
  SpriteKind kind;
  int x, y;
  int value;
};

TEST(FlareSprites, CellValues) {
  const CellCase cases[] = {
      // The centre cell.
      {SpriteKind::Glow, 16, 16, 255},
      {SpriteKind::Halo, 16, 16, 0},
      {SpriteKind::Rim, 16, 16, 0},
      {SpriteKind::CoredRing, 16, 16, 255},
      {SpriteKind::Ring, 16, 16, 0},
      // d = 0.5: (1 - 0.5)^2 x 255 = 63.75.
      {SpriteKind::Glow, 24, 16, 64},
      {SpriteKind::Glow, 16, 8, 64},
      // The halo rises evenly: 8 cells out is 127.5, which goes to the even 128.
      {SpriteKind::Halo, 24, 16, 128},
      {SpriteKind::Halo, 17, 16, 16},
      // At d = 1 the fade is just past its middle in single precision (t is
      // 0.5000003), so the halo gives 127 and not the 128 of exact halves.
      {SpriteKind::Halo, 32, 16, 127},
      {SpriteKind::Rim, 32, 16, 127},
      {SpriteKind::Rim, 31, 16, 118},
      {SpriteKind::Rim, 26, 16, 1},
      // The cored ring's gap near d = 0.71 and its ring; the ring alone.
      {SpriteKind::CoredRing, 27, 16, 0},
      {SpriteKind::CoredRing, 25, 16, 93},
      {SpriteKind::CoredRing, 30, 16, 145},
      {SpriteKind::Ring, 25, 16, 0},
      {SpriteKind::Ring, 30, 16, 145},
      {SpriteKind::Ring, 32, 16, 13},
      // The glow's last lit cell on the axis.
      {SpriteKind::Glow, 31, 16, 1},
  };
  for (const CellCase& c : cases)
    EXPECT_EQ(flare::spriteCell(c.kind, c.x, c.y), c.value)
        << static_cast<int>(c.kind) << " at (" << c.x << ", " << c.y << ")";
}

TEST(FlareSprites, DarkWhereTheRulesSayNothingShows) {
  for (SpriteKind kind : flare::kSpriteKinds) {
    const flare::SpriteTable table = flare::computeSprite(kind);
    for (int y = 0; y < flare::kSpriteSize; ++y)
      for (int x = 0; x < flare::kSpriteSize; ++x) {
        const float d = flare::cellDistance(x, y);
        const int v = table[static_cast<size_t>(y * flare::kSpriteSize + x)];
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 255);
        if (d > 1 && kind != SpriteKind::Halo && kind != SpriteKind::Rim) {
          ASSERT_EQ(v, 0) << static_cast<int>(kind) << " at (" << x << ", " << y << ")";
        }
        if (kind == SpriteKind::Rim && d < 0.59f) {
          ASSERT_EQ(v, 0) << "(" << x << ", " << y << ")";
        }
      }
  }
}

TEST(FlareSprites, TableIsFilledRowByRowAndShownCellByCell) {
  std::vector<std::array<int, 3>> shown;
  const flare::SpriteTable table =
      flare::computeSprite(SpriteKind::CoredRing, [&](int x, int y, int v) {
        shown.push_back({x, y, v});
      });
  ASSERT_EQ(shown.size(), table.size());
  EXPECT_EQ(shown[1], (std::array<int, 3>{1, 0, table[1]}));
  EXPECT_EQ(shown[33], (std::array<int, 3>{0, 1, table[33]}));
  for (size_t i = 0; i < shown.size(); ++i) ASSERT_EQ(shown[i][2], table[i]);
}

TEST(FlareSprites, Smoothstep) {
  struct Case {
    float a, b, x, expected;
  } cases[] = {
      {0.0f, 1.0f, -0.5f, 0.0f}, {0.0f, 1.0f, 1.0f, 1.0f},      {0.0f, 1.0f, 2.0f, 1.0f},
      {0.0f, 1.0f, 0.5f, 0.5f},  {0.0f, 1.0f, 0.25f, 0.15625f}, {2.0f, 4.0f, 3.0f, 0.5f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(flare::smoothstep(c.a, c.b, c.x), c.expected) << c.a << " " << c.b << " " << c.x;
}

}  // namespace
