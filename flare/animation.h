// The flare animation: seven sprites on a line through the screen centre
// that swings with the time of day, composed off screen and copied to the
// display at each vertical retrace. Odd frames carry the flare, even frames
// are black.
#pragma once

#include <array>
#include <cstdint>

#include "flare/graphics.h"
#include "flare/sprites.h"

namespace pc {
class Console;
}

namespace flare {

inline constexpr int16_t kCentreX = 160;
inline constexpr int16_t kCentreY = 100;

// The clock's time of day in seconds, as the PC kept it: whole hundredths.
float timeOfDay(double secondsSinceMidnight);

struct FlareElement {
  SpriteKind sprite;
  int16_t x0, y0;  // where the sprite's cell (0, 0) goes
};

struct FlareLayout {
  float lx = 0, ly = 0;  // the light's offset from the centre
  int16_t k = 0;         // the flare's length
  float axisX = 0, axisY = 0;
  std::array<FlareElement, 7> elements{};
};

// Everything about a frame's flare follows from the time t alone.
FlareLayout layoutFlare(float t);

// The next value of the frame counter: 1, 2, 3, ... and back to 0 after
// the largest signed 32-bit value.
int32_t nextFrameCounter(int32_t counter);

// Clears the off-screen frame and, when the counter is odd, blends the
// flare into it. Leaves the off-screen frame as the drawing target.
void composeFrame(Graphics& graphics, OffscreenFrame& offscreen, const Sprites& sprites,
                  const FlareLayout& layout, int32_t counter);

// The whole program on a console: start-up, then frames until a key.
void runGlarebloom(pc::Console& console);

}  // namespace flare
