#include "console/script_display.h"

#include <utility>

namespace pc {

namespace {

// Passes on everything of the inner display but its keys.
struct WithoutKeys final : InputSink {
  explicit WithoutKeys(InputSink& sink) : sink(sink) {}
  void keyPressed(Key) override {}
  void breakPressed() override { sink.breakPressed(); }
  void closeRequested() override { sink.closeRequested(); }
  void hungUp() override { sink.hungUp(); }
  InputSink& sink;
};

void deliver(const ScriptKey& key, InputSink& sink) {
  if (key.isBreak) {
    sink.breakPressed();
  } else {
    sink.keyPressed(key.key);
  }
}

}  // namespace

ScriptDisplay::ScriptDisplay(Display& inner, std::unique_ptr<KeySource> keys) : inner_(inner) {
  useKeys(std::move(keys));
}

ScriptDisplay::ScriptDisplay(Display& inner, KeyScript script) : inner_(inner) {
  useKeys(std::move(script));
}

void ScriptDisplay::useKeys(std::unique_ptr<KeySource> keys) {
  keys_ = std::move(keys);
  usedUp_ = !keys_;
}

void ScriptDisplay::useKeys(KeyScript script) {
  useKeys(std::make_unique<ScriptKeys>(std::move(script)));
}

std::optional<ScriptKey> ScriptDisplay::take() {
  if (usedUp_) return std::nullopt;
  std::optional<ScriptKey> key = keys_->next();
  if (!key) usedUp_ = true;
  return key;
}

bool ScriptDisplay::readKey(InputSink& sink) {
  const std::optional<ScriptKey> key = take();
  if (key) deliver(*key, sink);
  return key.has_value();
}

void ScriptDisplay::waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) {
  WithoutKeys events(sink);
  const bool waits = !timeout || timeout->count() > 0;
  if (!waits) {
    inner_.waitEvents(events, timeout);
    return;
  }
  // A wait for a key: the script answers it at once, or, used up, ends the
  // run; the inner display is only asked what happened meanwhile.
  inner_.waitEvents(events, std::chrono::nanoseconds::zero());
  if (const std::optional<ScriptKey> key = take()) {
    deliver(*key, sink);
  } else {
    sink.closeRequested();
  }
}

}  // namespace pc
