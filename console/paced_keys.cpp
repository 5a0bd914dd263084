/*
 * Holds each key back until the delay has passed since it was first asked for.
 */
#include "console/paced_keys.h"

#include <algorithm>

namespace pc {

std::optional<ScriptKey> PacedKeys::next() {
  const Clock::Duration now = clock_.now();
  if (!since_) since_ = now;
  holding_ = now - *since_ < delay_;
  if (holding_) return std::nullopt;
  std::optional<ScriptKey> key = keys_->next();
  // When the source has nothing yet, since_ is kept, so a late key does not wait the delay again.
  if (key) since_.reset();
  return key;
}

void PacedKeys::wait(std::chrono::nanoseconds most) {
  if (holding_ && since_) {
    const Clock::Duration left = *since_ + delay_ - clock_.now();
    if (left > left.zero()) clock_.sleepFor(std::min<Clock::Duration>(left, most));
    return;
  }
  keys_->wait(most);
}

}  // namespace pc
