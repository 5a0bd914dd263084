/*
 * Picks the colour mode a terminal can manage, maps RGB colours to values of that mode and writes
 * those values as SGR parameters. A palette colour is widened to 8 bits a channel and goes through
 * termColourRgb, which the cell pictures also call directly; appendColourParams later turns the
 * result into text. A TermColour does not carry its mode, so the same number means different
 * colours in different modes: a value must be dimmed and written with the mode that made it. The
 * functions keep no state between calls.
 */
#include "console/terminal/colours.h"

#include <cstdlib>
#include <cstring>

#include "console/palette.h"
#include "console/terminal/terminfo.h"

namespace pc {

namespace {

// The six levels of each channel of the xterm colour cube (16-231).
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// A tie stays with the lower level, as only a strictly smaller difference replaces it: 115 is 20
// from both 95 and 135 and gives index 1, the 95.
int nearestCubeLevel(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
  return best;
}

// The squared distance, without a root, since it is only compared with others from here. Its
// largest value, 9 * 255 * 255 = 585225, stays well below the 1 << 30 the searches start from.
int distance(int r, int g, int b, int r2, int g2, int b2) {
  // Weighted a little towards green, as the eye is.
  const int dr = r - r2, dg = g - g2, db = b - b2;
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// The basic colours in the terminals' order (black, red, green, yellow,
// blue, magenta, cyan, white, then the bright ones), at the PC's values.
constexpr uint8_t kBasic[16][3] = {{0, 0, 0},     {170, 0, 0},    {0, 170, 0},    {170, 85, 0},
                                   {0, 0, 170},   {170, 0, 170},  {0, 170, 170},  {170, 170, 170},
                                   {85, 85, 85},  {255, 85, 85},  {85, 255, 85},  {255, 255, 85},
                                   {85, 85, 255}, {255, 85, 255}, {85, 255, 255}, {255, 255, 255}};

uint8_t nearestBasicColour(uint8_t r, uint8_t g, uint8_t b) {
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    const int d = distance(r, g, b, kBasic[i][0], kBasic[i][1], kBasic[i][2]);
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return static_cast<uint8_t>(best);
}

}  // namespace

// COLORTERM wins over any terminfo count, but only on an exact match. Both strings may be null.
ColourMode colourModeFor(const char* term, const char* colorterm,
                         std::optional<int> terminfoColours) {
  if (colorterm &&
      (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
    return ColourMode::TrueColour;
  if (!terminfoColours) {
    const bool says256 = term && std::strstr(term, "256") != nullptr;
    return says256 ? ColourMode::Indexed256 : ColourMode::Basic8;
  }
  const int colours = *terminfoColours;
  if (colours >= (1 << 24)) return ColourMode::TrueColour;  // the "-direct" entries
  if (colours >= 256) return ColourMode::Indexed256;
  if (colours >= 16) return ColourMode::Basic16;
  if (colours >= 8) return ColourMode::Basic8;
  // Any count below 8, zero and negative ones too, ends here.
  return ColourMode::Monochrome;
}

ColourMode colourModeFromEnvironment() {
  const char* term = std::getenv("TERM");
  // Left empty when there is no entry, so that the terminal's name decides; a 0 would mean
  // Monochrome.
  std::optional<int> colours;
  if (const auto entry = readTerminfo(term)) colours = entry->colours;
  return colourModeFor(term, std::getenv("COLORTERM"), colours);
}

// Compares the best cube colour with the best grey. For 128, 128, 128 the cube offers 135 a
// channel, distance 441, but grey 12 is exactly 128, so the result is 244. On a tie the cube wins:
// black is 16.
uint8_t nearestXtermColour(uint8_t r, uint8_t g, uint8_t b) {
  const int ir = nearestCubeLevel(r), ig = nearestCubeLevel(g), ib = nearestCubeLevel(b);
  const int cube = 16 + 36 * ir + 6 * ig + ib;
  const int cubeDistance = distance(r, g, b, kCubeLevels[ir], kCubeLevels[ig], kCubeLevels[ib]);
  // The grey ramp 232-255 runs 8, 18, ..., 238.
  int greyIndex = ((r + g + b) / 3 - 3) / 10;
  if (greyIndex < 0) greyIndex = 0;
  if (greyIndex > 23) greyIndex = 23;
  int bestGrey = greyIndex, bestGreyDistance = 1 << 30;
  // The plain mean only gives a starting point; the weighted distance may favour a neighbour, so
  // both sides are tried.
  for (int i = greyIndex - 1; i <= greyIndex + 1; ++i) {
    if (i < 0 || i > 23) continue;
    const int level = 8 + 10 * i;
    const int d = distance(r, g, b, level, level, level);
    if (d < bestGreyDistance) bestGrey = i, bestGreyDistance = d;
  }
  return static_cast<uint8_t>(bestGreyDistance < cubeDistance ? 232 + bestGrey : cube);
}

TermColour termColourRgb(ColourMode mode, uint8_t r, uint8_t g, uint8_t b) {
  switch (mode) {
    case ColourMode::TrueColour:
      return (TermColour{r} << 16) | (TermColour{g} << 8) | TermColour{b};
    case ColourMode::Indexed256:
      return nearestXtermColour(r, g, b);
    case ColourMode::Basic16:
      return nearestBasicColour(r, g, b);
    case ColourMode::Basic8: {
      // A bright colour becomes its dark one, as a terminal of 8 colours
      // shows them; dark grey becomes light grey, not black, so that the
      // frames drawn in it stay visible on black.
      const uint8_t colour = nearestBasicColour(r, g, b);
      // The low three bits are the dark colour's index: bright blue 12 becomes 4.
      return colour == 8 ? 7 : colour & 7;
    }
    case ColourMode::Monochrome:
      break;
  }
  // The weights of distance(), which add up to 9, against mid-level 128. Pure green gives 1020,
  // below 1152, and counts as dark; yellow gives 1785 and is light.
  return 3 * r + 4 * g + 2 * b >= 9 * 128 ? 1 : 0;
}

TermColour termColour(ColourMode mode, Rgb6 colour) {
  return termColourRgb(mode, widen6(colour.r), widen6(colour.g), widen6(colour.b));
}

TermColour dimmedColour(ColourMode mode, TermColour colour) {
  const auto dim = [mode](int r, int g, int b) {
    return termColourRgb(mode, static_cast<uint8_t>(r / 2), static_cast<uint8_t>(g / 2),
                         static_cast<uint8_t>(b / 2));
  };
  switch (mode) {
    case ColourMode::TrueColour:
      return dim(static_cast<int>(colour >> 16) & 255, static_cast<int>(colour >> 8) & 255,
                 static_cast<int>(colour) & 255);
    case ColourMode::Indexed256: {
      if (colour >= 232) {
        const int level = 8 + 10 * static_cast<int>(colour - 232);
        return dim(level, level, level);
      }
      // Below the cube there are no levels to look up; going on would make the index negative.
      if (colour < 16) return colour;
      const int cube = static_cast<int>(colour) - 16;
      // Undoes 16 + 36 * r + 6 * g + b. Colour 46 leaves 30, so levels 0, 5, 0: green 255, halved
      // to 127, which comes out as 28.
      return dim(kCubeLevels[cube / 36], kCubeLevels[cube / 6 % 6], kCubeLevels[cube % 6]);
    }
    case ColourMode::Basic16:
      return colour >= 8 ? colour - 8 : colour;
    case ColourMode::Basic8:
      return colour;
    case ColourMode::Monochrome:
      break;
  }
  return 0;
}

void appendNumber(std::string& out, unsigned value) {
  // Ten digits hold the largest 32-bit value. They are collected last digit first and written out
  // backwards; the do loop lets 0 give one digit.
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) out.push_back(digits[--n]);
}

void appendColourParams(std::string& out, ColourMode mode, bool background, TermColour colour) {
  switch (mode) {
    case ColourMode::Monochrome:
      if (background) out.append(colour ? "7" : "27");
      return;
    case ColourMode::Basic16:
    case ColourMode::Basic8:
      // 30-37 and 40-47; the bright ones 90-97 and 100-107.
      appendNumber(out, (colour < 8 ? 30 : 82) + (background ? 10 : 0) + colour);
      return;
    case ColourMode::TrueColour:
    case ColourMode::Indexed256:
      break;
  }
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
