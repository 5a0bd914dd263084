#pragma once

#include <cstdint>
#include <vector>

namespace pc {

// The frames a program made, blended for a display that shows them at its
// own pace. A flare that shows black every other frame, drawn frame by
// frame, beats against a display of another rate into slow flashes of the
// whole picture. The blend is the average of the frames made since the last
// take, joined by the one before them where their number is odd: always an
// even run of consecutive frames, so an alternation of two pictures blends
// to the same picture whatever the number of frames between two takes. A
// frame presented twice (at the retrace, then after its copy) is one frame.
class FrameBlend {
 public:
  // A presented picture (0xAARRGGBB pixels); false when it is the frame
  // added last, presented again, which changes nothing.
  bool add(const std::vector<uint32_t>& pixels);
  // Whether a frame came since the last take.
  bool pending() const { return count_ > 0; }
  // The blend of the frames since the last take (see above); the newest
  // frame alone when there is none before it. Empty when nothing came.
  const std::vector<uint32_t>& take();
  void reset();

 private:
  std::vector<uint32_t> sums_;  // red, green, blue per pixel
  std::vector<uint32_t> last_, beforeBatch_, result_;
  int count_ = 0;
};

}  // namespace pc
