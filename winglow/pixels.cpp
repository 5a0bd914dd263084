/*
 * Draws points, lines, boxes and sprites into the 32-bit screen buffer, which is stored row after
 * row. A sprite is a flat array of width, height and then its pixels; GetSprite writes that form
 * and the three sprite puts read it through PutSpriteWith, which does their clipping. Lines, boxes
 * and sprites may reach past the screen, and only their visible part is drawn.
 */
#include "winglow/pixels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace winglow {

namespace {

bool Inside(int x, int y) {
  return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

// Orders a range and cuts it to 0..limit-1; false when nothing is left.
bool ClipRange(int& lo, int& hi, int limit) {
  if (lo > hi) std::swap(lo, hi);
  // Rejected before the cut, which would otherwise turn 330..340 on a width of 320 into the
  // backward range 330..319.
  if (lo > limit - 1 || hi < 0) return false;
  lo = std::max(lo, 0);
  hi = std::min(hi, limit - 1);
  return true;
}

// The clipping shared by the three sprite puts; `apply` handles one run of
// visible pixels (buffer row start, sprite row start, count).
template <typename Apply>
void PutSpriteWith(int32_t* buffer, int x, int y, const int32_t* sprite, Apply apply) {
  if (x > kScreenWidth - 1 || y > kScreenHeight - 1) return;
  const int w = sprite[0];
  int h = sprite[1];
  const int32_t* source = sprite + 2;
  if (y < 0) {
    source += static_cast<long>(-y) * w;
    h += y;
    if (h <= 0) return;
    y = 0;
  }
  if (y + h > kScreenHeight) h = kScreenHeight - y;
  // The run length is separate from w because the source still advances by full sprite rows. A
  // sprite 64 wide at x = -10 skips 10 pixels of each row and draws 54.
  int visible = w;
  if (x < 0) {
    source += -x;
    visible = w + x;
    if (visible <= 0) return;
    x = 0;
  }
  if (x + visible > kScreenWidth) visible = kScreenWidth - x;
  int32_t* target = buffer + y * kScreenWidth + x;
  for (int row = 0; row < h; ++row) {
    apply(target, source, visible);
    target += kScreenWidth;
    source += w;
  }
}

}  // namespace

// Does no bounds check; the caller must keep x and y on the screen.
void PutPixel(int32_t* buffer, int x, int y, int32_t colour) {
  buffer[y * kScreenWidth + x] = colour;
}

void ClearBuffer(int32_t* buffer) {
  std::memset(buffer, 0, sizeof(int32_t) * kScreenPixels);
}

void DrawLine(int32_t* buffer, int x1, int y1, int x2, int y2, int32_t colour) {
  const int dx = x2 - x1, dy = y2 - y1;
  const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
  const int ax = std::abs(dx), ay = std::abs(dy);
  const bool steep = ay > ax;
  const int n = steep ? ay : ax, m = steep ? ax : ay;
  // Bresenham's method: one step along the longer axis per turn, and one along the shorter
  // whenever e reaches 0. From (0, 0) to (4, 2) e starts at 0 and the pixels are (0, 0), (1, 1),
  // (2, 1), (3, 2) and (4, 2).
  int e = 2 * m - n;
  int x = x1, y = y1;
  for (int i = 0; i < n; ++i) {
    if (Inside(x, y)) PutPixel(buffer, x, y, colour);
    while (e >= 0) {
      if (steep)
        x += sx;
      else
        y += sy;
      e -= 2 * n;
    }
    if (steep)
      y += sy;
    else
      x += sx;
    e += 2 * m;
  }
  // The loop stops before the end point. When both ends coincide it does not run at all, and this
  // draws the single pixel.
  if (Inside(x2, y2)) PutPixel(buffer, x2, y2, colour);
}

void DrawHLine(int32_t* buffer, int x1, int y, int x2, int32_t colour) {
  if (y < 0 || y > kScreenHeight - 1) return;
  if (!ClipRange(x1, x2, kScreenWidth)) return;
  // x2 is inclusive while the end of std::fill is not, hence the + 1.
  std::fill(buffer + y * kScreenWidth + x1, buffer + y * kScreenWidth + x2 + 1, colour);
}

void DrawVLine(int32_t* buffer, int x, int y1, int y2, int32_t colour) {
  if (x < 0 || x > kScreenWidth - 1) return;
  if (!ClipRange(y1, y2, kScreenHeight)) return;
  for (int y = y1; y <= y2; ++y) buffer[y * kScreenWidth + x] = colour;
}

// Corners may come in any order. Each edge is clipped by itself, so an edge off the screen is left
// out rather than moved to the border.
void DrawBox(int32_t* buffer, int x1, int y1, int x2, int y2, int32_t colour) {
  DrawHLine(buffer, x1, y1, x2, colour);
  DrawVLine(buffer, x1, y1, y2, colour);
  DrawHLine(buffer, x1, y2, x2, colour);
  DrawVLine(buffer, x2, y1, y2, colour);
}

void FillBox(int32_t* buffer, int x1, int y1, int x2, int y2, int32_t colour) {
  if (!ClipRange(x1, x2, kScreenWidth) || !ClipRange(y1, y2, kScreenHeight)) return;
  for (int y = y1; y <= y2; ++y)
    std::fill(buffer + y * kScreenWidth + x1, buffer + y * kScreenWidth + x2 + 1, colour);
}

void BlurBuffer(int32_t* buffer) {
  // In place and in order: the left and upper neighbours already hold their
  // new values when a pixel is computed.
  auto quarter = [](int32_t p, int shift) { return ((p >> shift) & 0xFF) / 4; };
  // The first and last rows are skipped because they lack a neighbour above or below. The side
  // columns are included, and their outer neighbour is the pixel at the end or start of the
  // adjacent row.
  for (int i = kScreenWidth; i <= kScreenPixels - 1 - kScreenWidth; ++i) {
    const int32_t l = buffer[i - 1], r = buffer[i + 1];
    const int32_t below = buffer[i + kScreenWidth], above = buffer[i - kScreenWidth];
    int32_t result = 0;
    // Each neighbour is quartered before adding, so a channel reaches at most 4 * 63 = 252 and
    // cannot carry into the next. The top byte becomes 0.
    for (int shift : {16, 8, 0}) {
      const int sum =
          quarter(l, shift) + quarter(r, shift) + quarter(below, shift) + quarter(above, shift);
      result |= sum << shift;
    }
    buffer[i] = result;
  }
}

// Both corners count, and 2 covers the header: (0, 0)-(63, 63) needs 64 * 64 + 2 = 4098 values.
int SpriteSize(int x1, int y1, int x2, int y2) {
  return (std::abs(x2 - x1) + 1) * (std::abs(y2 - y1) + 1) + 2;
}

void GetSprite(const int32_t* buffer, int x1, int y1, int x2, int y2, int32_t* sprite) {
  // A rectangle wholly off the screen leaves `sprite` untouched, header included. One partly off
  // it is stored at its reduced size.
  if (!ClipRange(x1, x2, kScreenWidth) || !ClipRange(y1, y2, kScreenHeight)) return;
  const int width = x2 - x1 + 1, height = y2 - y1 + 1;
  sprite[0] = width;
  sprite[1] = height;
  int32_t* out = sprite + 2;
  for (int y = y1; y <= y2; ++y, out += width)
    std::memcpy(out, buffer + y * kScreenWidth + x1, sizeof(int32_t) * width);
}

void PutSprite(int32_t* buffer, int x, int y, const int32_t* sprite) {
  PutSpriteWith(buffer, x, y, sprite, [](int32_t* d, const int32_t* s, int n) {
    std::memcpy(d, s, sizeof(int32_t) * n);
  });
}

void PutSpriteTransparent(int32_t* buffer, int x, int y, const int32_t* sprite) {
  PutSpriteWith(buffer, x, y, sprite, [](int32_t* d, const int32_t* s, int n) {
    // A pixel of 0 is the transparent one, so the picture underneath stays.
    for (int i = 0; i < n; ++i) d[i] = s[i] != 0 ? s[i] : d[i];
  });
}

void PutSpriteBlend(int32_t* buffer, int x, int y, const int32_t* sprite) {
  // Written without branches so that the compiler works on several pixels
  // per step.
  PutSpriteWith(buffer, x, y, sprite, [](int32_t* d, const int32_t* s, int n) {
    for (int i = 0; i < n; ++i) d[i] = s[i] != 0 ? BlendPixel(s[i], d[i]) : d[i];
  });
}

}  // namespace winglow
