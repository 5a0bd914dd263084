// The headless back-end: shows nothing and has no keyboard of its own (keys
// come from a key script wrapped around it). The default in tests.
#pragma once

#include <csignal>

#include "console/display.h"

namespace pc {

class HeadlessDisplay final : public BackEnd {
 public:
  // What the host's signal handlers raise: the break (SIGINT) and the end
  // of the run (SIGTERM). Both are reported at the next look for events.
  struct Interrupts {
    const volatile sig_atomic_t* breakRaised = nullptr;
    const volatile sig_atomic_t* endRaised = nullptr;
  };
  HeadlessDisplay() = default;
  explicit HeadlessDisplay(Interrupts interrupts) : interrupts_(interrupts) {}

  void present(const ScreenModel&) override { ++presents_; }
  bool seenByAPerson() const override { return false; }
  // Nobody can type here: a wait for a key would last for ever, so it ends
  // the run as a closed window does; a look for events finds none, unless
  // a signal came.
  void waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) override {
    if (interrupts_.endRaised && *interrupts_.endRaised) {
      sink.closeRequested();
      return;
    }
    if (interrupts_.breakRaised && *interrupts_.breakRaised && !breakReported_) {
      breakReported_ = true;
      sink.breakPressed();
      return;
    }
    if (!timeout || timeout->count() > 0) sink.closeRequested();
  }
  long long presents() const { return presents_; }

 private:
  Interrupts interrupts_;
  bool breakReported_ = false;
  long long presents_ = 0;
};

}  // namespace pc
