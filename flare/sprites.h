// The five flare sprites, computed once at start from radial brightness
// functions of the distance d from the centre cell (16, 16), in units of
// 16 cells. Every intermediate is a single-precision real, so the tables
// come out cell for cell as the PC computed them.
#pragma once

#include <array>
#include <functional>

#include "flare/graphics.h"

namespace flare {

enum class SpriteKind { Glow, Halo, Rim, CoredRing, Ring };

// In the order they are computed at start.
inline constexpr std::array<SpriteKind, 5> kSpriteKinds = {
    SpriteKind::Glow, SpriteKind::Halo, SpriteKind::Rim, SpriteKind::CoredRing, SpriteKind::Ring};

// 0 below a, 1 from b on, the cubic (3 - 2t) t t in between.
float smoothstep(float a, float b, float x);

// The distance of cell (x, y) from the centre, 1 at 16 cells.
float cellDistance(int x, int y);
// The brightness 0-1 (before scaling to 0-255) at distance d.
float brightness(SpriteKind kind, float d);
// The table value of cell (x, y): brightness x 255, nearest, halves to even.
int16_t spriteCell(SpriteKind kind, int x, int y);

// Fills the table row by row; `shown` sees each cell as it is computed.
using CellShown = std::function<void(int x, int y, int value)>;
SpriteTable computeSprite(SpriteKind kind, const CellShown& shown = {});

struct Sprites {
  SpriteTable glow, halo, rim, coredRing, ring;
  const SpriteTable& operator[](SpriteKind kind) const;
  SpriteTable& operator[](SpriteKind kind);
};

}  // namespace flare
