// The mode-13 graphics layer of glarebloom: pixels of a 320 x 200 frame of
// palette indices, the off-screen frame the animation composes in, image
// blocks, the grey palette and the averaging sprite blend.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {
class Console;
}

namespace flare {

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 200;
inline constexpr int kFrameBytes = kWidth * kHeight;

// A sprite: 33 x 33 brightness values 0-255, cell (x, y) at y * 33 + x.
inline constexpr int kSpriteSize = 33;
using SpriteTable = std::array<int16_t, kSpriteSize * kSpriteSize>;

// The off-screen frame: 64,020 bytes on a 16-byte boundary. Bytes 12-15
// hold an image-block header (width in bits, height; 16-bit, low byte
// first) and the pixels follow at byte 16, so from byte 12 on the block is
// an image of the whole screen and its pixel area is a frame of its own.
struct alignas(16) OffscreenFrame {
  static constexpr size_t kBytes = 64020;
  static constexpr size_t kHeaderOffset = 12;
  static constexpr size_t kPixelOffset = 16;

  OffscreenFrame();

  uint8_t* pixels() { return bytes.data() + kPixelOffset; }
  const uint8_t* imageBlock() const { return bytes.data() + kHeaderOffset; }

  std::array<uint8_t, kBytes> bytes{};
};

class Graphics {
 public:
  // `display` is the 64,000-byte display frame; it is the target at start.
  explicit Graphics(uint8_t* display) : display_(display), target_(display) {}

  uint8_t* displayFrame() const { return display_; }
  uint8_t* target() const { return target_; }
  // Later plot, read, fill and copy operations go to this 64,000-byte frame.
  void SetVideoSeg(uint8_t* frame) { target_ = frame; }

  // Points outside the frame are ignored.
  void plot(int x, int y, int colour);
  // The colour at (x, y), or -1 outside the frame.
  int read(int x, int y) const;
  // Fills the box between the two corners, clipped to the frame.
  void fillBox(int x1, int y1, int x2, int y2, int colour);
  // Writes an image block (width in bits, height, pixels) with its top left
  // at (x, y); the part outside the frame is dropped.
  void putImage(int x, int y, const uint8_t* block);
  // Averages the sprite into the target with its cell (0, 0) at (x0, y0):
  // each non-zero cell v turns the pixel b under it into (b + v) div 2.
  void blendSprite(int x0, int y0, const SpriteTable& sprite);

 private:
  uint8_t* display_;
  uint8_t* target_;
};

// Entry i becomes grey i div 4 on the 0-63 scale: 0 black, 255 white.
void loadGreyPalette(pc::Console& console);

}  // namespace flare
