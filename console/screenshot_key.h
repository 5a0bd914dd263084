// F12, the screenshot key: the program's picture as it is at that moment
// (its own screen, never the key list over it) goes to a function of the
// host's, which saves it and says where; what it says is shown a few
// seconds outside the picture (Display::setHint: the title, a spare row)
// and the run goes on unchanged. The key never reaches the program, and so
// never a recording; a key script's F12 is the program's as any key.
//
// Wraps the back-end a player sees, inside the key help, so that F12 works
// while the list is shown too.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "console/forwarding_display.h"

namespace pc {

class ScreenshotKey final : public ForwardingDisplay {
 public:
  // Writes the screen; returns what to tell the player (where it went, or
  // why it could not).
  using Save = std::function<std::string(const ScreenModel&)>;
  using Steady = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kNoticeTime{5};

  ScreenshotKey(Display& inner, Save save, Steady::duration noticeTime = kNoticeTime);

  void present(const ScreenModel& screen) override;
  void waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) override;
  void setHint(const std::string& hint) override;

 private:
  class Filter;
  void take();
  void endNoticeIfDue();

  Save save_;
  Steady::duration noticeTime_;
  std::optional<ScreenModel> last_;  // the program's latest screen
  std::string hint_;                 // the hint the notice stands in for
  std::optional<Steady::time_point> noticeEnds_;
};

}  // namespace pc
