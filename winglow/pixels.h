// The drawing primitives of winglow: a fixed 320 x 240 screen buffer of
// 0x00RRGGBB pixels and sprites cut out of it and put back. Nothing here
// knows about the display; the frame copies the finished buffer out.
#pragma once

#include <cstdint>

namespace winglow {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 240;
inline constexpr int kScreenPixels = kScreenWidth * kScreenHeight;

// A sprite is an int32_t array: width, height, then width x height pixels
// row by row. Pixel value 0 is transparent for the transparent and blended
// puts.

void PutPixel(int32_t* buffer, int x, int y, int32_t colour);
void ClearBuffer(int32_t* buffer);
void DrawLine(int32_t* buffer, int x1, int y1, int x2, int y2, int32_t colour);
void DrawHLine(int32_t* buffer, int x1, int y, int x2, int32_t colour);
void DrawVLine(int32_t* buffer, int x, int y1, int y2, int32_t colour);
void DrawBox(int32_t* buffer, int x1, int y1, int x2, int y2, int32_t colour);
void FillBox(int32_t* buffer, int x1, int y1, int x2, int y2, int32_t colour);
void BlurBuffer(int32_t* buffer);
int SpriteSize(int x1, int y1, int x2, int y2);
void GetSprite(const int32_t* buffer, int x1, int y1, int x2, int y2, int32_t* sprite);
void PutSprite(int32_t* buffer, int x, int y, const int32_t* sprite);
void PutSpriteTransparent(int32_t* buffer, int x, int y, const int32_t* sprite);
void PutSpriteBlend(int32_t* buffer, int x, int y, const int32_t* sprite);

// The average of two pixels, channel by channel, truncated; top byte 0.
inline int32_t BlendPixel(int32_t s, int32_t d) {
  const uint32_t a = static_cast<uint32_t>(s), b = static_cast<uint32_t>(d);
  // (a + b) >> 1 per channel without carries between channels.
  return static_cast<int32_t>(((a & 0xFEFEFEu) >> 1) + ((b & 0xFEFEFEu) >> 1) +
                              (a & b & 0x010101u));
}

}  // namespace winglow
