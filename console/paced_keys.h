// A key script played at a pace a person can follow: each key is handed
// over a fixed time after the program starts waiting for it (its first
// read of the keyboard since the key before), so a recorded game can be
// watched in a window or a terminal.
#pragma once

#include <memory>
#include <optional>

#include "console/clock.h"
#include "console/key_source.h"

namespace pc {

class PacedKeys final : public KeySource {
 public:
  PacedKeys(std::unique_ptr<KeySource> keys, Clock& clock, Clock::Duration delay)
      : keys_(std::move(keys)), clock_(clock), delay_(delay) {}

  std::optional<ScriptKey> next() override;
  bool waiting() const override { return holding_ || keys_->waiting(); }
  void wait(std::chrono::nanoseconds most) override;
  bool broken() const override { return keys_->broken(); }

 private:
  std::unique_ptr<KeySource> keys_;
  Clock& clock_;
  Clock::Duration delay_;
  // When the program began to wait for the next key.
  std::optional<Clock::Duration> since_;
  bool holding_ = false;
};

}  // namespace pc
