// The key list a player can call up with F1, a key no program reads: the
// back-end shows it over the picture (Display::showKeyList) until the next
// key. The program's screen, its dumps and its keys never know of it: F1
// and the key that closes the list are not handed on.
//
// Wraps the back-end a player sees (a window, a terminal); the keyboard of
// the run wraps it in turn.
#pragma once

#include <optional>
#include <string>

#include "console/forwarding_display.h"

namespace pc {

class KeyHelp final : public ForwardingDisplay {
 public:
  // Tells `inner` it may say so outside the picture: "F1: keys".
  KeyHelp(Display& inner, KeyList keys);

  void waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) override;
  void finish(const ScreenModel& screen) override;

  bool shown() const { return shown_; }

 private:
  class Filter;
  void show(bool on);

  KeyList keys_;
  bool shown_ = false;
};

}  // namespace pc
