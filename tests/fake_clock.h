// A clock for tests whose sleeps pass at once: a test sets the time and
// reads how long the code under test slept.
#pragma once

#include "console/clock.h"

namespace testing_support {

class FakeClock final : public pc::Clock {
 public:
  Duration now() const override { return now_; }
  double secondsSinceMidnight() const override { return 0; }
  void sleepFor(Duration d) override {
    now_ += d;
    slept_ += d;
  }
  Duration now_{};
  Duration slept_{};
};

}  // namespace testing_support
