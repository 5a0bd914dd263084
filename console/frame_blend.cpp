/*
 * Averages successive differing frames from add() into one opaque picture per take(); last_
 * outlives take(), so a repeat across batches is still refused.
 */
#include "console/frame_blend.h"

#include <cstddef>

namespace pc {

void FrameBlend::reset() {
  count_ = 0;
  last_.clear();
  beforeBatch_.clear();
}

namespace {

void addChannels(const std::vector<uint32_t>& pixels, std::vector<uint32_t>& sums) {
  uint32_t* sum = sums.data();
  for (uint32_t p : pixels) {
    *sum++ += (p >> 16) & 0xFF;
    *sum++ += (p >> 8) & 0xFF;
    *sum++ += p & 0xFF;
  }
}

}  // namespace

bool FrameBlend::add(const std::vector<uint32_t>& pixels) {
  // A change of size drops the frames not yet taken, as their sums fit only the old size.
  if (!last_.empty() && last_.size() != pixels.size()) reset();
  if (last_ == pixels) return false;
  if (count_ == 0) {
    beforeBatch_ = last_;
    sums_.assign(pixels.size() * 3, 0);
  }
  addChannels(pixels, sums_);
  last_ = pixels;
  ++count_;
  return true;
}

const std::vector<uint32_t>& FrameBlend::take() {
  if (count_ == 0) {
    result_.clear();
    return result_;
  }
  uint32_t n = static_cast<uint32_t>(count_);
  // An odd batch also counts the frame before it, so two alternating pictures weigh the same: A,
  // B, A after B gives (2A + 2B) / 4.
  if (n % 2 == 1 && beforeBatch_.size() == last_.size()) {
    addChannels(beforeBatch_, sums_);
    ++n;
  }
  result_.resize(last_.size());
  const uint32_t* sum = sums_.data();
  for (uint32_t& p : result_) {
    // Adding n / 2 rounds to nearest: 0 and 255 give (255 + 1) / 2 = 128.
    const uint32_t r = (sum[0] + n / 2) / n, g = (sum[1] + n / 2) / n, b = (sum[2] + n / 2) / n;
    p = 0xFF000000u | r << 16 | g << 8 | b;
    sum += 3;
  }
  count_ = 0;
  return result_;
}

}  // namespace pc
