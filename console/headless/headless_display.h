// The headless back-end: shows nothing and has no keyboard of its own (keys
// come from a key script). The default in tests.
#pragma once

#include "console/display.h"

namespace pc {

class HeadlessDisplay final : public Display {
 public:
  void present(const ScreenModel&) override { ++presents_; }
  void waitEvents(InputSink&, std::optional<std::chrono::nanoseconds>) override {}
  long long presents() const { return presents_; }

 private:
  long long presents_ = 0;
};

}  // namespace pc
