/*
 * Turns a time in seconds into one frame of the flare. MakeSprites has to run first: it renders
 * the five sprites through Intensity, borrowing the top-left corner of the screen buffer and
 * leaving the buffer black. DrawFlareFrame then takes the nine positions for the given time from
 * LayoutFlare and blends them in. LayoutFlare keeps no state, but its placements point into the
 * sprites, which must outlive the layout.
 */
#include "winglow/flare.h"

#include <cmath>

#include "winglow/pixels.h"

namespace winglow {

namespace {

constexpr int kCentreX = 160, kCentreY = 120;

// Real-to-integer conversions go to the nearest integer, halves to even.
int Nearest(double x) {
  return static_cast<int>(std::nearbyint(x));
}

enum class Shape { Glow, LimeHalo, TealRing, PaleDisc, BlueRing };

// Brightness at distance r from the sprite's centre, where 1 is the radius and the corners of the
// square reach about 1.41. Results stay within 0 to 1, so a factor of 255 cannot overflow its
// byte.
float Intensity(Shape shape, float r) {
  float t = 0;
  switch (shape) {
    case Shape::Glow:
      t = static_cast<float>(1.0 - r);
      t = t * t;
      // Past the rim the square grows again (r = 1.2 would give 0.04), so it is cut afterwards.
      if (r > 1) t = 0;
      break;
    case Shape::LimeHalo:
      t = r;
      t = static_cast<float>((1.0 - Smoothstep(0.96f, 1.04f, r)) * t);
      break;
    case Shape::TealRing:
      t = r * r;
      t = t * t;
      t = static_cast<float>(static_cast<double>(t) * t * t);
      t = static_cast<float>((1.0 - Smoothstep(0.96f, 1.04f, r)) * t);
      break;
    case Shape::PaleDisc:
      // Not held at 0 when negative, so the fourth power lights the middle.
      t = static_cast<float>(1.0 - std::fabs(r - 0.9) / 0.19);
      // At r = 0 the value is about -3.7, whose fourth power is cut to 1. It stays 1 up to about r
      // = 0.52, falls to 0 at 0.71 and is back at 1 at 0.9.
      t = t * t;
      t = t * t;
      if (t > 1) t = 1;
      if (r > 1) t = 0;
      break;
    case Shape::BlueRing:
      t = static_cast<float>(1.0 - std::fabs(r - 0.9) / 0.19);
      if (t < 0) t = 0;
      t = t * t;
      t = t * t;
      if (t > 1) t = 1;
      if (r > 1) t = 0;
      break;
  }
  return t;
}

struct SpriteRecipe {
  Shape shape;
  int radius;
  int captureLast;  // the captured rectangle is (0, 0)-(captureLast, captureLast)
  int factors[3];
};

// Draws a square of 2R + 1 pixels a side at (0, 0) and captures it. PutPixel does not clip, so the
// square must fit the screen, and `sprite` needs room for (captureLast + 1) squared pixels plus
// two header values.
void MakeSprite(int32_t* buffer, const SpriteRecipe& recipe, int32_t* sprite) {
  const int R = recipe.radius;
  for (int y = 0; y <= 2 * R; ++y) {
    for (int x = 0; x <= 2 * R; ++x) {
      const float r = static_cast<float>(
          std::sqrt(static_cast<double>((R - x) * (R - x) + (R - y) * (R - y))) / R);
      const float t = Intensity(recipe.shape, r);
      const int red = Nearest(static_cast<double>(recipe.factors[0]) * t);
      const int green = Nearest(static_cast<double>(recipe.factors[1]) * t);
      int blue = Nearest(static_cast<double>(recipe.factors[2]) * t);
      // Red and green are 0 in this shape, so dropping a faint blue makes the whole pixel 0, which
      // PutSpriteBlend skips.
      if (recipe.shape == Shape::BlueRing && blue < 64) blue = 0;
      PutPixel(buffer, x, y, red * 65536 + green * 256 + blue);
    }
  }
  GetSprite(buffer, 0, 0, recipe.captureLast, recipe.captureLast, sprite);
  ClearBuffer(buffer);
}

}  // namespace

float Smoothstep(float a, float b, float x) {
  if (x < a) return 0;
  if (x >= b) return 1;
  const float d = static_cast<float>((static_cast<double>(x) - a) / (static_cast<double>(b) - a));
  return static_cast<float>(static_cast<double>(d) * d * (3.0 - 2.0 * d));
}

void Normalize2D(Vector2D& v) {
  const float length = static_cast<float>(
      std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y));
  // A shorter vector stays as it is, which avoids dividing by zero. With the light exactly on the
  // centre the direction is (0, 0) and the sprites all land there.
  if (length >= 0.00001) {
    v.x = v.x / length;
    v.y = v.y / length;
    v.length = length;
  }
}

void MakeSprites(int32_t* buffer, FlareSprites& sprites) {
  MakeSprite(buffer, {Shape::Glow, 32, 63, {255, 128, 255}}, sprites.glow.data());
  MakeSprite(buffer, {Shape::LimeHalo, 20, 40, {155, 255, 0}}, sprites.limeHalo.data());
  MakeSprite(buffer, {Shape::TealRing, 16, 32, {0, 255, 128}}, sprites.tealRing.data());
  MakeSprite(buffer, {Shape::PaleDisc, 24, 47, {155, 255, 155}}, sprites.paleDisc.data());
  MakeSprite(buffer, {Shape::BlueRing, 32, 63, {0, 0, 255}}, sprites.blueRing.data());
}

FlareLayout LayoutFlare(const FlareSprites& sprites, float seconds) {
  const float t = seconds;
  FlareLayout layout;
  const double a = std::cos(t * 0.4);
  // Integer division truncates towards zero before the cosine is added.
  // NOLINTNEXTLINE(bugprone-integer-division): the truncation is meant
  layout.lightX = static_cast<int>(std::floor((Nearest(std::sin(t) * 320) / 2) + a));
  const double b = std::sin(t + 0.2);
  layout.lightY = static_cast<int>(std::floor(Nearest(std::sin(t * 0.5) * b * 240) / 2));
  const double c = std::sin(t + 0.2);
  layout.spread = static_cast<int>(std::floor(std::sin(t * 0.5) * c * 240));
  layout.lightX += kCentreX;
  layout.lightY += kCentreY;

  layout.direction = {static_cast<float>(kCentreX - layout.lightX),
                      static_cast<float>(kCentreY - layout.lightY), 0};
  Normalize2D(layout.direction);
  const float ux = layout.direction.x, uy = layout.direction.y;

  // The spread is signed, from -240 to 240. Distances count from the centre, positive ones away
  // from the light and negative ones towards it. A spread of 80 gives 80, 53.3, 40, -10, -40 and
  // -80.
  const int z = layout.spread;
  const float f0 = static_cast<float>(z);
  const float f1 = static_cast<float>(z / 1.5);
  const float f2 = static_cast<float>(z / 2.0);
  const float f3 = static_cast<float>(-z / 8.0);
  const float f4 = static_cast<float>(-z / 2.0);
  const float f5 = static_cast<float>(-z);

  struct Step {
    float distance;
    const int32_t* sprite;
    int half;
  };
  const Step steps[9] = {{f0, sprites.blueRing.data(), 32}, {f0, sprites.glow.data(), 32},
                         {f1, sprites.tealRing.data(), 16}, {f1, sprites.limeHalo.data(), 20},
                         {f2, sprites.paleDisc.data(), 24}, {f3, sprites.tealRing.data(), 16},
                         {f4, sprites.limeHalo.data(), 20}, {f5, sprites.tealRing.data(), 16},
                         {f5, sprites.glow.data(), 32}};
  for (int i = 0; i < 9; ++i) {
    const Step& s = steps[i];
    const float px = static_cast<float>(static_cast<double>(s.distance) * ux + kCentreX);
    const float py = static_cast<float>(static_cast<double>(s.distance) * uy + kCentreY);
    layout.placements[i] = {s.sprite, Nearest(static_cast<double>(px) - s.half),
                            Nearest(static_cast<double>(py) - s.half)};
  }
  return layout;
}

void DrawFlareFrame(int32_t* buffer, const FlareSprites& sprites, int& frameCounter,
                    float seconds) {
  // 360 is even, so odd and even frames keep alternating across the wrap from 359 to 0.
  frameCounter = (frameCounter + 1) % 360;
  const FlareLayout layout = LayoutFlare(sprites, seconds);
  ClearBuffer(buffer);
  // Only odd frames are drawn, so the flare and a black frame alternate.
  if (frameCounter % 2 == 1)
    for (const SpritePlacement& p : layout.placements) PutSpriteBlend(buffer, p.x, p.y, p.sprite);
}

}  // namespace winglow
