// The screen model: what the PC's display adapter holds. The Console changes
// it; a Display only reads it when presenting.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc {

struct Cell {
  uint8_t glyph = 32;
  // Mode 0: background * 16 + foreground. Mode 13: the colour 0-255.
  uint8_t attr = 7;
  friend bool operator==(Cell, Cell) = default;
};

// One DAC entry, each channel 0-63.
struct Rgb6 {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(Rgb6, Rgb6) = default;
};

struct ScreenModel {
  static constexpr int kFrameWidth = 320;
  static constexpr int kFrameHeight = 200;

  int mode = 0;  // 0 = text, 13 = 320 x 200 in 256 colours
  int cols = 80;
  int rows = 25;
  std::vector<Cell> cells = std::vector<Cell>(80 * 25);
  // Mode 0: the display colour (a DAC index 0-63) of each attribute.
  std::array<uint8_t, 16> attributePalette{};
  std::array<Rgb6, 256> dac{};
  // Mode 13 only: 320 x 200 palette indices, the truth of what is shown.
  std::vector<uint8_t> frame;
  // Set once a program draws pixels into the mode-13 frame itself (the flare
  // demo); until then mode 13 is only a 40 x 25 text grid, and a terminal
  // shows it as text rather than as a picture.
  bool framePainted = false;

  int cursorRow = 1;  // 1-based
  int cursorCol = 1;
  bool cursorVisible = true;

  const Cell& at(int row, int col) const {
    return cells[static_cast<size_t>((row - 1) * cols + (col - 1))];
  }
  Cell& at(int row, int col) { return cells[static_cast<size_t>((row - 1) * cols + (col - 1))]; }
  // The glyph height in pixels: 16 for 25 text rows, 8 otherwise.
  int glyphHeight() const { return (mode == 0 && rows == 25) ? 16 : 8; }
  int pixelWidth() const { return mode == 13 ? kFrameWidth : cols * 8; }
  int pixelHeight() const { return mode == 13 ? kFrameHeight : rows * glyphHeight(); }
  // The 6-bit colour of a mode-0 attribute nibble.
  Rgb6 textColour(int attributeNibble) const { return dac[attributePalette[attributeNibble & 15]]; }
};

}  // namespace pc
