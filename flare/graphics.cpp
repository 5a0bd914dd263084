/*
 * Draws palette indices, one byte per pixel and row after row, into the frame that target_ points
 * to: the display at first, then whatever SetVideoSeg chose last. Plotting, filling, copying and
 * blending clip to 320 x 200 themselves, so callers may pass positions outside it. An
 * OffscreenFrame carries its own image header, which lets putImage copy a finished frame to the
 * display as one block. The blend averages indices as if they were brightness, which holds because
 * loadGreyPalette makes a higher index never darker.
 */
#include "flare/graphics.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"

namespace flare {

namespace {

void put16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v & 0xFF);
  at[1] = static_cast<uint8_t>(v >> 8);
}

uint16_t get16(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

bool inside(int x, int y) {
  return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
}

}  // namespace

OffscreenFrame::OffscreenFrame() {
  // The width is kept in bits, so 320 pixels are stored as 2560; putImage divides by 8 to get
  // pixels back.
  put16(bytes.data() + kHeaderOffset, kWidth * 8);
  put16(bytes.data() + kHeaderOffset + 2, kHeight);
}

void Graphics::plot(int x, int y, int colour) {
  if (inside(x, y)) target_[y * kWidth + x] = static_cast<uint8_t>(colour);
}

int Graphics::read(int x, int y) const {
  return inside(x, y) ? target_[y * kWidth + x] : -1;
}

void Graphics::fillBox(int x1, int y1, int x2, int y2, int colour) {
  // The corners may come in either order. A box from x = 330 to 340 gives left 330 and right 319,
  // so it is dropped below.
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), kWidth - 1);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), kHeight - 1);
  if (left > right || top > bottom) return;
  const auto value = static_cast<uint8_t>(colour);
  if (left == 0 && right == kWidth - 1) {
    std::memset(target_ + top * kWidth, value, static_cast<size_t>((bottom - top + 1) * kWidth));
    return;
  }
  for (int y = top; y <= bottom; ++y)
    std::memset(target_ + y * kWidth + left, value, static_cast<size_t>(right - left + 1));
}

void Graphics::putImage(int x, int y, const uint8_t* block) {
  const int width = get16(block) / 8;
  const int height = get16(block + 2);
  const uint8_t* pixels = block + 4;
  if (x == 0 && y == 0 && width == kWidth && height == kHeight) {
    std::memcpy(target_, pixels, kFrameBytes);
    return;
  }
  const int left = std::max(x, 0);
  const int right = std::min(x + width, kWidth);
  const int top = std::max(y, 0);
  const int bottom = std::min(y + height, kHeight);
  // Without this test a negative width would become a huge size_t in memcpy. Rows need no such
  // test, since their loop simply does not run.
  if (left >= right) return;
  for (int row = top; row < bottom; ++row)
    std::memcpy(target_ + row * kWidth + left, pixels + (row - y) * width + (left - x),
                static_cast<size_t>(right - left));
}

void Graphics::blendSprite(int x0, int y0, const SpriteTable& sprite) {
  // The cells that land outside the frame would read -1 and plot nothing,
  // so the loops run over the visible part only.
  const int firstColumn = std::max(0, -x0);
  // With x0 = 300 only columns 0 to 19 are visible; with x0 = -5 they start at 5.
  const int lastColumn = std::min(kSpriteSize, kWidth - x0);
  const int firstRow = std::max(0, -y0);
  const int lastRow = std::min(kSpriteSize, kHeight - y0);
  const int count = lastColumn - firstColumn;
  for (int j = firstRow; j < lastRow; ++j) {
    const int16_t* cells = sprite.data() + j * kSpriteSize + firstColumn;
    uint8_t* row = target_ + (y0 + j) * kWidth + (x0 + firstColumn);
    // Written without a branch so that the compiler can blend a whole row
    // in a few vector steps.
    for (int i = 0; i < count; ++i) {
      const unsigned v = static_cast<uint16_t>(cells[i]);
      const unsigned b = row[i];
      // The sum is at most 510 and does not fit a byte, hence the wider type: b = 100 and v = 201
      // give 150.
      const unsigned mixed = (b + v) >> 1;
      row[i] = static_cast<uint8_t>(v != 0 ? mixed : b);
    }
  }
}

void loadGreyPalette(pc::Console& console) {
  for (int i = 0; i < 256; ++i) console.setDacEntry(i, i / 4, i / 4, i / 4);
}

}  // namespace flare
