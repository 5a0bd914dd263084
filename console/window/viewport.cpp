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

Size startSize(int scale, Size desktop) {
  if (scale > 0) return Size{kBaseSize.w * scale, kBaseSize.h * scale};
  // Leave room for the title bar and the desktop's own panels.
  constexpr int kMargin = 64;
  const int room = desktop.h - kMargin;
  const int fit = std::min(desktop.w / kBaseSize.w, room / kBaseSize.h);
  if (fit >= 1) return Size{kBaseSize.w * fit, kBaseSize.h * fit};
  if (desktop.w <= 0 || room <= 0) return kBaseSize;
  const Rect r = letterbox(Size{desktop.w, room});
  return Size{r.w, r.h};
}

}  // namespace pc::window
