#include "flare/sprites.h"

#include <cmath>

#include "console/numeric.h"

namespace flare {

// Each line of these formulas stores its result in a float, so no
// intermediate keeps more than single precision.

float smoothstep(float a, float b, float x) {
  if (x < a) return 0.0f;
  if (x >= b) return 1.0f;
  const float span = b - a;
  const float offset = x - a;
  const float t = offset / span;
  const float twice = 2.0f * t;
  const float rise = 3.0f - twice;
  const float partial = rise * t;
  return partial * t;
}

float cellDistance(int x, int y) {
  const int16_t dx = pc::wrap16(16 - x);
  const int16_t dy = pc::wrap16(16 - y);
  const float squares = static_cast<float>(dx * dx + dy * dy);
  const float root = std::sqrt(squares);
  return root / 16.0f;
}

namespace {

// The fade of the halo and the rim: 1 inside d = 0.96, 0 from d = 1.04.
float edgeFade(float d) {
  const float step = smoothstep(0.96f, 1.04f, d);
  return 1.0f - step;
}

// 1 - |d - 0.9| / 0.19: 1 on the ring's peak, falling on both sides.
float ringSlope(float d) {
  const float off = std::fabs(d - 0.9f);
  const float scaled = off / 0.19f;
  return 1.0f - scaled;
}

float fourthPower(float u) {
  const float square = u * u;
  return square * square;
}

}  // namespace

float brightness(SpriteKind kind, float d) {
  switch (kind) {
    case SpriteKind::Glow: {
      const float u = 1.0f - d;
      float c = u * u;
      if (d > 1.0f) c = 0.0f;
      return c;
    }
    case SpriteKind::Halo:
      return d * edgeFade(d);
    case SpriteKind::Rim: {
      const float d2 = d * d;
      const float d4 = d2 * d2;
      const float d8 = d4 * d4;
      const float d12 = d8 * d4;
      return d12 * edgeFade(d);
    }
    case SpriteKind::CoredRing:
    case SpriteKind::Ring: {
      float u = ringSlope(d);
      // Without the clamp u turns negative inside the gap and its fourth
      // power grows again into the white core.
      if (kind == SpriteKind::Ring && u < 0.0f) u = 0.0f;
      float c = fourthPower(u);
      if (c > 1.0f) c = 1.0f;
      if (d > 1.0f) c = 0.0f;
      return c;
    }
  }
  return 0.0f;
}

int16_t spriteCell(SpriteKind kind, int x, int y) {
  return pc::toInteger(static_cast<double>(brightness(kind, cellDistance(x, y))) * 255.0);
}

SpriteTable computeSprite(SpriteKind kind, const CellShown& shown) {
  SpriteTable table{};
  for (int y = 0; y < kSpriteSize; ++y) {
    for (int x = 0; x < kSpriteSize; ++x) {
      const int16_t value = spriteCell(kind, x, y);
      table[static_cast<size_t>(y * kSpriteSize + x)] = value;
      if (shown) shown(x, y, value);
    }
  }
  return table;
}

const SpriteTable& Sprites::operator[](SpriteKind kind) const {
  switch (kind) {
    case SpriteKind::Glow:
      return glow;
    case SpriteKind::Halo:
      return halo;
    case SpriteKind::Rim:
      return rim;
    case SpriteKind::CoredRing:
      return coredRing;
    case SpriteKind::Ring:
      break;
  }
  return ring;
}

SpriteTable& Sprites::operator[](SpriteKind kind) {
  return const_cast<SpriteTable&>(static_cast<const Sprites&>(*this)[kind]);
}

}  // namespace flare
