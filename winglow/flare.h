// The lens flare: five sprites computed once from radial formulas, and the
// placement of nine of them along a line through the screen centre that
// swings with the time.
#pragma once

#include <array>
#include <cstdint>

namespace winglow {

float Smoothstep(float a, float b, float x);

struct Vector2D {
  float x = 0, y = 0, length = 0;
};
void Normalize2D(Vector2D& v);

struct FlareSprites {
  std::array<int32_t, 4099> glow{};
  std::array<int32_t, 2503> limeHalo{};
  std::array<int32_t, 1603> tealRing{};
  std::array<int32_t, 2307> paleDisc{};
  std::array<int32_t, 4099> blueRing{};
};

// Draws each sprite into `buffer`, cuts it out and clears the buffer again.
void MakeSprites(int32_t* buffer, FlareSprites& sprites);

struct SpritePlacement {
  const int32_t* sprite;
  int x, y;  // top-left corner
};

struct FlareLayout {
  int lightX = 0, lightY = 0;  // the light, in screen coordinates
  int spread = 0;              // z: how far the sprites reach
  Vector2D direction;          // from the light towards the centre
  std::array<SpritePlacement, 9> placements{};
};
FlareLayout LayoutFlare(const FlareSprites& sprites, float seconds);

// One frame of the main loop before presenting: advances the counter,
// clears the buffer, and blends the flare when the counter is odd.
void DrawFlareFrame(int32_t* buffer, const FlareSprites& sprites, int& frameCounter, float seconds);

}  // namespace winglow
