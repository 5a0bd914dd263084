// The count of drawing cycles that the warm and grey glow programs keep for
// their line-feed phase: a single-precision real, as they keep it. Its two
// tests are worked out whenever it changes, so that a pass tests flags the
// compiler can keep in registers instead of comparing a real read back from
// memory (every register that holds a real is lost to any call).
#pragma once

namespace effects {

template <int Phase>
class CycleCount {
 public:
  float value() const { return value_; }
  // value == Phase: the line-feed phase.
  bool inPhase() const { return inPhase_; }
  // value >= 58: the count starts again.
  bool done() const { return done_; }

  void count() { set(static_cast<float>(value_ + 1.0)); }
  void restart() { set(0); }

 private:
  void set(float value) {
    value_ = value;
    inPhase_ = value == Phase;
    done_ = value >= 58;
  }

  float value_ = 0;
  bool inPhase_ = false;
  bool done_ = false;
};

}  // namespace effects
