// Time as the run sees it: a steady clock for pacing and the time of day the
// programs read. Owned by the run and injected, so that a test can fix it.
#pragma once

#include <chrono>
#include <optional>

namespace pc {

class Clock {
 public:
  using Duration = std::chrono::nanoseconds;
  virtual ~Clock() = default;
  // Steady time since some start, for pacing presents and retraces.
  virtual Duration now() const = 0;
  // Seconds since midnight, in hundredths as the PC's clock kept them.
  virtual double secondsSinceMidnight() const = 0;
  // Sleeps (never spins) for the given time.
  virtual void sleepFor(Duration d) = 0;
};

// The real clock; `fixedTimeOfDay` pins the time of day to one value.
class SystemClock final : public Clock {
 public:
  explicit SystemClock(std::optional<double> fixedTimeOfDay = std::nullopt)
      : fixed_(fixedTimeOfDay) {}
  Duration now() const override;
  double secondsSinceMidnight() const override;
  void sleepFor(Duration d) override;

 private:
  std::optional<double> fixed_;
};

}  // namespace pc
