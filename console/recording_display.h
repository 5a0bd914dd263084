// A recording of a run: wraps the display the Console talks to, passes
// everything through, and writes each key the program took, in the
// key-script format, as soon as it is taken, so that a crash or a kill
// keeps what was played. When the program has seeded its generator (the
// game, from the clock), the seed goes first, as the script's seed
// directive: the file alone replays the run.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "console/forwarding_display.h"

namespace pc {

class RecordingDisplay final : public ForwardingDisplay {
 public:
  // `write` puts text into the recording and flushes it; `seed` says the
  // seed the run's generator was given, if any.
  RecordingDisplay(Display& inner, std::function<void(std::string_view)> write,
                   std::function<std::optional<double>()> seed);

  void present(const ScreenModel& screen) override;
  void finish(const ScreenModel& screen) override;
  void taken(const ScriptKey& key) override;

  // A recording breaks its lines after an Enter and after this many keys,
  // so that it reads as what was typed.
  static constexpr int kKeysPerLine = 64;

 private:
  void writeSeedIfDue();

  std::function<void(std::string_view)> write_;
  std::function<std::optional<double>()> seed_;
  bool seedSettled_ = false;
  int keysOnLine_ = 0;
};

}  // namespace pc
