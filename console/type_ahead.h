// What the user typed ahead of the program: keys that came while the
// program waited for one or while the display presented are kept, in order,
// and handed over one per read of the program (readKey), so that the
// program's "discard pending keys" before each read cannot drop them. A
// name pasted or typed fast in one burst is taken whole.
//
// Keys that come while the program computes (a catch-up, or the discard of
// pending keys) go straight to the console, where a discard drops them, as
// it should drop the repeats of an arrow key that is held down while the
// hero moves. Only once keys are held back do later ones queue behind them,
// so the order stays the order of typing.
//
// Wraps the back-end the run is shown on; with a key script, the script is
// the keyboard instead.
#pragma once

#include <cstddef>
#include <deque>

#include "console/forwarding_display.h"

namespace pc {

class TypeAhead final : public ForwardingDisplay {
 public:
  // More than this is more than anyone types ahead; the rest is dropped.
  static constexpr size_t kMaxHeld = 256;

  explicit TypeAhead(Display& inner) : ForwardingDisplay(inner) {}

  void present(const ScreenModel& screen) override;
  void waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) override;
  bool readKey(InputSink& sink) override;

 private:
  class Holder;
  void hold(Key key);
  // Hands over what came while presenting other than keys; true if any.
  bool passOnEvents(InputSink& sink);

  std::deque<Key> held_;
  bool breakPressed_ = false;
  bool closed_ = false;
  bool hungUp_ = false;
};

}  // namespace pc
