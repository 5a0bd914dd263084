// Cells + font + DAC -> pixels. The window and the PNG screenshot both draw
// through here, so what is saved is what is shown.
#pragma once

#include <cstdint>
#include <vector>

#include "console/screen.h"

namespace pc {

// 0xAARRGGBB with full alpha, each 6-bit DAC channel widened to 8 bits.
uint32_t dacToArgb(Rgb6 c);

// Draws one text-mode cell into a 32-bit picture of the whole screen
// (pitch in pixels). Mode 13 has no cells to draw: its frame is the picture.
void renderCell(const ScreenModel& screen, int row, int col, uint32_t* pixels, int pitch);
// Converts pixel rows [first, end) of the mode-13 frame through the DAC into
// a 32-bit picture of the whole frame.
void renderFrameRows(const ScreenModel& screen, int first, int end, uint32_t* pixels);
// The whole screen, screen.pixelWidth() x screen.pixelHeight() pixels.
void renderScreen(const ScreenModel& screen, std::vector<uint32_t>& pixels);

}  // namespace pc
