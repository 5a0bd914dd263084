// How a terminal is told a colour: 24-bit where it says it can, the
// nearest of the xterm colours 16-255 on a 256-colour terminal (colours 0-15
// are avoided there: most users' themes redefine them, so they would not
// show the PC's colours), the nearest of the 16 or 8 basic colours where
// that is all the terminal has, and no colour at all on a terminal without.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/screen.h"

namespace pc {

enum class ColourMode {
  TrueColour,
  Indexed256,
  Basic16,
  Basic8,
  // No colour codes: a light background is shown in reverse video.
  Monochrome,
};

// The mode for a terminal: COLORTERM as terminals set it ("truecolor" or
// "24bit") asks for 24-bit; otherwise the number of colours of TERM's
// terminfo entry decides. A TERM the database does not know gets 256
// colours if its name says so, else the 8 that nearly every terminal has.
ColourMode colourModeFor(const char* term, const char* colorterm,
                         std::optional<int> terminfoColours);
// The same for this process: TERM, COLORTERM and the terminfo database.
ColourMode colourModeFromEnvironment();

// The xterm colour (16-255) nearest to an 8-bit RGB colour.
uint8_t nearestXtermColour(uint8_t r, uint8_t g, uint8_t b);

// A colour as the terminal is to receive it: 0xRRGGBB in true colour, the
// colour's index otherwise (in Monochrome 1 for a light colour, 0 for a
// dark one). Two equal values look the same on the terminal.
using TermColour = uint32_t;
TermColour termColour(ColourMode mode, Rgb6 colour);
TermColour termColourRgb(ColourMode mode, uint8_t r, uint8_t g, uint8_t b);

// The colour dimmed to about half its light, as near as the mode
// has it (a bright basic colour becomes its dark one; without colours,
// dark).
TermColour dimmedColour(ColourMode mode, TermColour colour);

// Appends the parameters of an SGR sequence for a foreground or a background
// colour, without the CSI and the final "m". In Monochrome a foreground
// adds nothing and a background is reverse video on or off.
void appendColourParams(std::string& out, ColourMode mode, bool background, TermColour colour);

// Appends a small decimal number.
void appendNumber(std::string& out, unsigned value);

}  // namespace pc
