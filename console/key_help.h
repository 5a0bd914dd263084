// The key list a player can call up with F1, a key no program reads: shown
// over the picture by the display, in a box, until the next key. It is drawn
// into a copy of the screen that only the back-end sees, so the program's
// screen, its dumps and its keys never know of it: F1 and the key that
// closes the list are not handed on.
//
// Wraps the back-end a player sees (a window, a terminal); the keyboard of
// the run wraps it in turn.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/forwarding_display.h"

namespace pc {

class KeyHelp final : public ForwardingDisplay {
 public:
  // `text`: the key list, in lines or in one paragraph; it is wrapped to
  // the box.
  // Tells `inner` it may say so outside the picture: "F1: keys".
  KeyHelp(Display& inner, std::string text);

  void present(const ScreenModel& screen) override;
  void waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) override;

  bool shown() const { return shown_; }

 private:
  class Filter;
  void show(bool on);

  std::string text_;
  bool shown_ = false;
  std::optional<ScreenModel> last_;  // the program's latest screen
  ScreenModel overlaid_;
};

// The screen with the key list drawn over it in a box: the text wrapped to
// fit, "Keys" above, "Any key closes this list." below. In mode 13 the box
// is painted into the frame too, as the console paints its glyphs.
ScreenModel withKeyList(const ScreenModel& screen, const std::string& text);

}  // namespace pc
