// The headless back-end: shows nothing and has no keyboard of its own (keys
// come from a key script wrapped around it). The default in tests.
#pragma once

#include "console/display.h"

namespace pc {

class HeadlessDisplay final : public Display {
 public:
  void present(const ScreenModel&) override { ++presents_; }
  // Nobody can type here: a wait for a key would last for ever, so it ends
  // the run as a closed window does; a look for events finds none.
  void waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) override {
    if (!timeout || timeout->count() > 0) sink.closeRequested();
  }
  long long presents() const { return presents_; }

 private:
  long long presents_ = 0;
};

}  // namespace pc
