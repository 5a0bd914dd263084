/*
 * Picks the colour a terminal is sent and writes it as SGR parameters. In true colour the RGB
 * value passes through unchanged; otherwise it is matched against the xterm colour cube and the
 * grey ramp, and the nearer of the two wins. The mode that made a TermColour must also be the one
 * given to appendColourParams, since the number alone does not say which kind it is.
 */
#include "console/terminal/colours.h"

#include <cstdlib>
#include <cstring>

#include "console/palette.h"

namespace pc {

namespace {

// The six levels of each channel of the xterm colour cube (16-231).
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// A tie keeps the lower level: 115 lies 20 from both 95 and 135 and gives index 1.
int nearestCubeLevel(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
  return best;
}

int distance(int r, int g, int b, int r2, int g2, int b2) {
  // Weighted a little towards green, as the eye is.
  const int dr = r - r2, dg = g - g2, db = b - b2;
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

}  // namespace

// The match is exact, case included; an unset variable or any other text gives the 256 colours.
ColourMode colourModeFromEnvironment() {
  const char* value = std::getenv("COLORTERM");
  if (value && (std::strcmp(value, "truecolor") == 0 || std::strcmp(value, "24bit") == 0))
    return ColourMode::TrueColour;
  return ColourMode::Indexed256;
}

uint8_t nearestXtermColour(uint8_t r, uint8_t g, uint8_t b) {
  const int ir = nearestCubeLevel(r), ig = nearestCubeLevel(g), ib = nearestCubeLevel(b);
  const int cube = 16 + 36 * ir + 6 * ig + ib;
  const int cubeDistance = distance(r, g, b, kCubeLevels[ir], kCubeLevels[ig], kCubeLevels[ib]);
  // The grey ramp 232-255 runs 8, 18, ..., 238.
  int greyIndex = ((r + g + b) / 3 - 3) / 10;
  if (greyIndex < 0) greyIndex = 0;
  if (greyIndex > 23) greyIndex = 23;
  // The average only lands near the best step, because distance weighs the channels unequally, so
  // both neighbours are tried too.
  int bestGrey = greyIndex, bestGreyDistance = 1 << 30;
  for (int i = greyIndex - 1; i <= greyIndex + 1; ++i) {
    if (i < 0 || i > 23) continue;
    const int level = 8 + 10 * i;
    const int d = distance(r, g, b, level, level, level);
    if (d < bestGreyDistance) bestGrey = i, bestGreyDistance = d;
  }
  // A tie goes to the cube. Grey 100 is 225 from cube level 95 but 36 from ramp level 98, so it
  // becomes 232 + 9 = 241.
  return static_cast<uint8_t>(bestGreyDistance < cubeDistance ? 232 + bestGrey : cube);
}

TermColour termColourRgb(ColourMode mode, uint8_t r, uint8_t g, uint8_t b) {
  if (mode == ColourMode::TrueColour)
    return (TermColour{r} << 16) | (TermColour{g} << 8) | TermColour{b};
  return nearestXtermColour(r, g, b);
}

TermColour termColour(ColourMode mode, Rgb6 colour) {
  return termColourRgb(mode, widen6(colour.r), widen6(colour.g), widen6(colour.b));
}

// Digits come out lowest first and are appended backwards. Testing at the end of the loop makes
// zero give "0".
void appendNumber(std::string& out, unsigned value) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) out.push_back(digits[--n]);
}

// Foreground 0x0A141E in true colour gives "38;2;10;20;30"; background index 241 gives "48;5;241".
void appendColourParams(std::string& out, ColourMode mode, bool background, TermColour colour) {
  out.append(background ? "48;" : "38;");
  if (mode == ColourMode::TrueColour) {
    out.append("2;");
    appendNumber(out, (colour >> 16) & 255);
    out.push_back(';');
    appendNumber(out, (colour >> 8) & 255);
    out.push_back(';');
    appendNumber(out, colour & 255);
  } else {
    out.append("5;");
    appendNumber(out, colour);
  }
}

}  // namespace pc
