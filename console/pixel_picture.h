// A back-end's copy of the picture (the window's, the canvas's): the last
// model it showed and its pixels.
// Each update redraws only what changed since, and says which pixel rows
// changed, so that only those are sent on.
#pragma once

#include <cstdint>
#include <vector>

#include "console/screen.h"

namespace pc {

// Pixel rows [first, end).
struct RowSpan {
  int first = 0;
  int end = 0;
  bool empty() const { return end <= first; }
};

class PixelPicture {
 public:
  // Brings the pixels up to date with the model.
  RowSpan update(const ScreenModel& screen);
  // The next update redraws everything.
  void invalidate() { valid_ = false; }

  const std::vector<uint32_t>& pixels() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Totals since the start: text cells drawn, and mode-13 pixel rows converted.
  long long cellsRedrawn() const { return cellsRedrawn_; }
  long long frameRowsRedrawn() const { return frameRowsRedrawn_; }

 private:
  RowSpan redrawAll(const ScreenModel& screen);
  RowSpan updateText(const ScreenModel& screen);
  RowSpan updateFrame(const ScreenModel& screen);

  bool valid_ = false;
  ScreenModel shown_;
  std::vector<uint32_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  long long cellsRedrawn_ = 0;
  long long frameRowsRedrawn_ = 0;
};

}  // namespace pc
