#include "console/window/viewport.h"

#include <algorithm>

namespace pc::window {

Rect letterbox(Size output) {
  if (output.w <= 0 || output.h <= 0) return {};
  // Compare in whole numbers: the output is wider than 4:3 when w * 3 > h * 4.
  int w = output.w, h = output.h;
  if (static_cast<long long>(w) * 3 > static_cast<long long>(h) * 4) {
    w = h * 4 / 3;
  } else {
    h = w * 3 / 4;
  }
  return Rect{(output.w - w) / 2, (output.h - h) / 2, w, h};
}

}  // namespace pc::window
