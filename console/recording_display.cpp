#include "console/recording_display.h"

#include <string>
#include <utility>

#include "console/key_script.h"

namespace pc {

RecordingDisplay::RecordingDisplay(Display& inner, std::function<void(std::string_view)> write,
                                   std::function<std::optional<double>()> seed)
    : ForwardingDisplay(inner), write_(std::move(write)), seed_(std::move(seed)) {}

// The seed directive must come before the first key; the game seeds its
// generator before it shows anything, so the first present finds it.
void RecordingDisplay::writeSeedIfDue() {
  if (seedSettled_) return;
  if (const std::optional<double> seed = seed_ ? seed_() : std::nullopt) {
    write_(seedDirective(*seed));
    seedSettled_ = true;
  }
}

void RecordingDisplay::present(const ScreenModel& screen) {
  writeSeedIfDue();
  inner().present(screen);
}

void RecordingDisplay::finish(const ScreenModel& screen) {
  if (keysOnLine_ > 0) write_("\n");
  keysOnLine_ = 0;
  inner().finish(screen);
}

void RecordingDisplay::taken(const ScriptKey& key) {
  writeSeedIfDue();
  seedSettled_ = true;  // after a key, a seed could no longer be written
  std::string text = keyScriptText(key);
  ++keysOnLine_;
  const bool enter = !key.isBreak && key.key == Key::ordinary(keys::kEnter);
  if (enter || keysOnLine_ >= kKeysPerLine) {
    text += '\n';
    keysOnLine_ = 0;
  }
  write_(text);
  inner().taken(key);
}

}  // namespace pc
