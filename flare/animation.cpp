#include "flare/animation.h"

#include <cmath>
#include <memory>

#include "console/console.h"
#include "console/numeric.h"

namespace flare {

float timeOfDay(double secondsSinceMidnight) {
  const double hundredths = std::round(secondsSinceMidnight * 100.0);
  return static_cast<float>(hundredths / 100.0);
}

FlareLayout layoutFlare(float t) {
  FlareLayout f;
  const double time = t;
  // The constants are single-precision reals, as every constant of the
  // program is; the expressions run in double and are rounded at the store.
  const double swing = std::sin(time + double{0.2f}) * std::sin(double{0.5f} * time);
  f.lx = static_cast<float>(pc::floorOf(std::cos(double{0.4f} * time) + 100.0 * std::sin(time)));
  f.ly = static_cast<float>(pc::floorOf(64.0 * swing));
  f.k = pc::toInteger(pc::floorOf(256.0 * swing));

  const float lightX = static_cast<float>(kCentreX + double{f.lx});
  const float lightY = static_cast<float>(kCentreY + double{f.ly});
  f.axisX = static_cast<float>(kCentreX - double{lightX});
  f.axisY = static_cast<float>(kCentreY - double{lightY});
  const float length =
      static_cast<float>(std::sqrt(double{f.axisX} * f.axisX + double{f.axisY} * f.axisY));
  // A light on the centre leaves the axis at (0, 0): every element then
  // sits on the centre.
  if (length >= 0.00001f) {
    f.axisX = static_cast<float>(double{f.axisX} / length);
    f.axisY = static_cast<float>(double{f.axisY} / length);
  }

  const double k = f.k;
  const float s1 = static_cast<float>(k);
  const float s2 = static_cast<float>(k / 1.5);
  const float s3 = static_cast<float>(k / 2);
  const float s4 = static_cast<float>(-k / 8);
  const float s5 = static_cast<float>(-k / 2);
  const float s6 = static_cast<float>(-k);
  const std::array<std::pair<float, SpriteKind>, 7> order = {{
      {s1, SpriteKind::Ring},
      {s1, SpriteKind::Glow},
      {s2, SpriteKind::Glow},
      {s3, SpriteKind::CoredRing},
      {s4, SpriteKind::Rim},
      {s5, SpriteKind::Halo},
      {s6, SpriteKind::Glow},
  }};
  for (size_t n = 0; n < order.size(); ++n) {
    const double s = order[n].first;
    const float x = static_cast<float>(kCentreX + double{f.axisX} * s);
    const float y = static_cast<float>(kCentreY + double{f.axisY} * s);
    f.elements[n] = {order[n].second, pc::toInteger(double{x} - 16), pc::toInteger(double{y} - 16)};
  }
  return f;
}

int32_t nextFrameCounter(int32_t counter) {
  return static_cast<int32_t>((static_cast<uint32_t>(counter) + 1u) & 0x7FFFFFFFu);
}

void composeFrame(Graphics& graphics, OffscreenFrame& offscreen, const Sprites& sprites,
                  const FlareLayout& layout, int32_t counter) {
  graphics.SetVideoSeg(offscreen.pixels());
  graphics.fillBox(0, 0, kWidth - 1, kHeight - 1, 0);
  if (counter % 2 == 0) return;
  for (const FlareElement& e : layout.elements) graphics.blendSprite(e.x0, e.y0, sprites[e.sprite]);
}

void runGlarebloom(pc::Console& console) {
  auto sprites = std::make_unique<Sprites>();
  auto offscreen = std::make_unique<OffscreenFrame>();

  console.clearWindow();
  console.setMode(13);
  // The program paints the mode-13 frame itself from here on.
  Graphics graphics(console.frame());
  loadGreyPalette(console);

  // Each sprite appears in the top left corner while it is computed.
  for (SpriteKind kind : kSpriteKinds) {
    (*sprites)[kind] =
        computeSprite(kind, [&](int x, int y, int value) { graphics.plot(x, y, value); });
    console.presentNow();
    console.clearWindow();
  }

  graphics.SetVideoSeg(offscreen->pixels());
  int32_t counter = 0;
  for (;;) {
    counter = nextFrameCounter(counter);
    const float t = timeOfDay(console.clock().secondsSinceMidnight());
    composeFrame(graphics, *offscreen, *sprites, layoutFlare(t), counter);
    graphics.SetVideoSeg(graphics.displayFrame());
    // The retrace shows what the display held; the copy made during it is
    // presented at once, so the picture on screen is the frame just made.
    console.waitForRetrace();
    graphics.putImage(0, 0, offscreen->imageBlock());
    console.presentNow();
    if (!console.pollKey().empty()) console.endProgram();
    console.endOfPass();
  }
}

}  // namespace flare
