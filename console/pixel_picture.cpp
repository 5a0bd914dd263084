/*
 * Keeps a picture in step with the screen model by comparing each new model with the one last
 * drawn. A change of mode or size, or an invalidated picture, redraws everything. Otherwise text
 * is compared cell by cell and mode 13 row by row, and the remembered model is brought up to date
 * as the differences are drawn.
 */
#include "console/pixel_picture.h"

#include <algorithm>
#include <cstring>

#include "console/render.h"

namespace pc {

RowSpan PixelPicture::update(const ScreenModel& screen) {
  // The partial updates index the remembered model with the new one's rows and columns, so they
  // need both to have equal sizes.
  const bool sameShape = valid_ && shown_.mode == screen.mode && shown_.cols == screen.cols &&
                         shown_.rows == screen.rows && shown_.cells.size() == screen.cells.size() &&
                         shown_.frame.size() == screen.frame.size();
  if (!sameShape) return redrawAll(screen);
  return screen.mode == 13 ? updateFrame(screen) : updateText(screen);
}

RowSpan PixelPicture::redrawAll(const ScreenModel& screen) {
  renderScreen(screen, pixels_);
  width_ = screen.pixelWidth();
  height_ = screen.pixelHeight();
  if (screen.mode == 13) {
    frameRowsRedrawn_ += height_;
  } else {
    cellsRedrawn_ += static_cast<long long>(screen.rows) * screen.cols;
  }
  shown_ = screen;
  valid_ = true;
  return RowSpan{0, height_};
}

RowSpan PixelPicture::updateText(const ScreenModel& screen) {
  // A palette or DAC change touches only the cells that use the attribute
  // nibbles whose colour changed.
  unsigned changedColours = 0;
  // Colours are compared after the palette and DAC lookup, so a changed DAC entry that no
  // attribute points to redraws nothing.
  for (int n = 0; n < 16; ++n)
    if (!(shown_.textColour(n) == screen.textColour(n))) changedColours |= 1u << n;
  shown_.attributePalette = screen.attributePalette;
  shown_.dac = screen.dac;

  const int glyphHeight = screen.glyphHeight();
  int firstRow = screen.rows + 1, lastRow = 0;
  for (int row = 1; row <= screen.rows; ++row) {
    for (int col = 1; col <= screen.cols; ++col) {
      const Cell cell = screen.at(row, col);
      Cell& old = shown_.at(row, col);
      // Attribute 0x1E uses colours 14 and 1, so either bit in the mask redraws the cell even if
      // its glyph is unchanged.
      const bool recoloured = changedColours && ((changedColours >> (cell.attr & 15)) & 1 ||
                                                 (changedColours >> (cell.attr >> 4)) & 1);
      if (cell == old && !recoloured) continue;
      old = cell;
      renderCell(screen, row, col, pixels_.data(), width_);
      ++cellsRedrawn_;
      firstRow = std::min(firstRow, row);
      lastRow = row;
    }
  }
  if (lastRow == 0) return {};
  // Text rows 3 to 5 with 16-pixel glyphs give pixel rows [32, 80).
  return RowSpan{(firstRow - 1) * glyphHeight, lastRow * glyphHeight};
}

RowSpan PixelPicture::updateFrame(const ScreenModel& screen) {
  // The frame comparison sees only palette indices, so new colours need a full redraw.
  if (!(shown_.dac == screen.dac)) return redrawAll(screen);
  constexpr int kWidth = ScreenModel::kFrameWidth;
  RowSpan span{height_, 0};
  // Changed rows are converted in runs, so the DAC's colours are looked up
  // once per run rather than once per row.
  int runStart = -1;
  // The extra step at y == height_ counts as unchanged and closes a run that reaches the bottom
  // row.
  for (int y = 0; y <= height_; ++y) {
    bool changed = false;
    if (y < height_) {
      const uint8_t* now = screen.frame.data() + static_cast<size_t>(y) * kWidth;
      uint8_t* before = shown_.frame.data() + static_cast<size_t>(y) * kWidth;
      changed = std::memcmp(now, before, kWidth) != 0;
      if (changed) std::memcpy(before, now, kWidth);
    }
    if (changed && runStart < 0) runStart = y;
    if (!changed && runStart >= 0) {
      renderFrameRows(screen, runStart, y, pixels_.data());
      frameRowsRedrawn_ += y - runStart;
      span.first = std::min(span.first, runStart);
      // One span covers all runs: changes in rows 10 and 150 alone return [10, 151).
      span.end = y;
      runStart = -1;
    }
  }
  if (span.end == 0) return {};
  return span;
}

}  // namespace pc
