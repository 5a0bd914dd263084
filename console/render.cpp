/*
 * Turns the screen model into 32-bit pixels. Text cells are looked up in a font and coloured
 * through the attribute palette and the DAC, while mode-13 rows go through the DAC alone.
 * renderScreen sizes the buffer and picks the way; the cell and row functions write into a buffer
 * that must already be large enough.
 */
#include "console/render.h"

#include "console/font.h"
#include "console/palette.h"

namespace pc {

uint32_t dacToArgb(Rgb6 c) {
  return 0xFF000000u | (uint32_t{widen6(c.r)} << 16) | (uint32_t{widen6(c.g)} << 8) | widen6(c.b);
}

void renderCell(const ScreenModel& screen, int row, int col, uint32_t* pixels, int pitch) {
  const Cell cell = screen.at(row, col);
  const int height = screen.glyphHeight();
  const uint8_t* glyph = height == 16 ? kFont8x16[cell.glyph].data() : kFont8x8[cell.glyph].data();
  const uint32_t fg = dacToArgb(screen.textColour(cell.attr & 15));
  const uint32_t bg = dacToArgb(screen.textColour(cell.attr >> 4));
  // Rows and columns count from 1. With 16-pixel glyphs and a pitch of 640, row 2, column 3 starts
  // at 1 * 16 * 640 + 2 * 8 = 10256.
  uint32_t* p = pixels + static_cast<ptrdiff_t>((row - 1) * height) * pitch + (col - 1) * 8;
  for (int y = 0; y < height; ++y, p += pitch) {
    const uint8_t bits = glyph[y];
    // The top bit is the leftmost pixel: 0xC0 paints x = 0 and 1 in fg.
    for (int x = 0; x < 8; ++x) p[x] = (bits & (0x80 >> x)) ? fg : bg;
  }
}

void renderFrameRows(const ScreenModel& screen, int first, int end, uint32_t* pixels) {
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = dacToArgb(screen.dac[static_cast<size_t>(i)]);
  const size_t from = static_cast<size_t>(first) * ScreenModel::kFrameWidth;
  const size_t to = static_cast<size_t>(end) * ScreenModel::kFrameWidth;
  for (size_t i = from; i < to; ++i) pixels[i] = colours[screen.frame[i]];
}

void renderScreen(const ScreenModel& screen, std::vector<uint32_t>& pixels) {
  const int width = screen.pixelWidth();
  pixels.resize(static_cast<size_t>(width * screen.pixelHeight()));
  if (screen.mode == 13) {
    renderFrameRows(screen, 0, ScreenModel::kFrameHeight, pixels.data());
    return;
  }
  for (int row = 1; row <= screen.rows; ++row)
    for (int col = 1; col <= screen.cols; ++col) renderCell(screen, row, col, pixels.data(), width);
}

}  // namespace pc
