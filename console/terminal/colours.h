// How a terminal is told a colour: 24-bit where it says it can, otherwise
// the nearest of the xterm colours 16-255. Colours 0-15 are never used:
// most users' themes redefine them, so they would not show the PC's colours.
#pragma once

#include <cstdint>
#include <string>

#include "console/screen.h"

namespace pc {

enum class ColourMode { TrueColour, Indexed256 };

// Reads COLORTERM as terminals set it ("truecolor" or "24bit").
ColourMode colourModeFromEnvironment();

// The xterm colour (16-255) nearest to an 8-bit RGB colour.
uint8_t nearestXtermColour(uint8_t r, uint8_t g, uint8_t b);

// A colour as the terminal is to receive it: 0xRRGGBB in true colour, the
// xterm index otherwise. Two equal values look the same on the terminal.
using TermColour = uint32_t;
TermColour termColour(ColourMode mode, Rgb6 colour);
TermColour termColourRgb(ColourMode mode, uint8_t r, uint8_t g, uint8_t b);

// Appends the parameters of an SGR sequence for a foreground (38) or a
// background (48) colour, without the CSI and the final "m".
void appendColourParams(std::string& out, ColourMode mode, bool background, TermColour colour);

// Appends a small decimal number.
void appendNumber(std::string& out, unsigned value);

}  // namespace pc
