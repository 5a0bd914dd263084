#include "console/script_display.h"

#include <algorithm>
#include <utility>

namespace pc {

namespace {

// Passes on everything of the inner display but its keys, and notes that
// something came.
struct WithoutKeys final : InputSink {
  explicit WithoutKeys(InputSink& sink) : sink(sink) {}
  void keyPressed(Key) override {}
  void breakPressed() override {
    sink.breakPressed();
    reported = true;
  }
  void closeRequested() override {
    sink.closeRequested();
    reported = true;
  }
  void hungUp() override {
    sink.hungUp();
    reported = true;
  }
  InputSink& sink;
  bool reported = false;
};

// While the script waits (for a pipe's writer, for a paced key), the inner
// display is looked at this often, so that a window's close or Ctrl+C is
// still seen at once.
constexpr std::chrono::milliseconds kLookAtEvents{20};

void deliver(const ScriptKey& key, InputSink& sink) {
  if (key.isBreak) {
    sink.breakPressed();
  } else {
    sink.keyPressed(key.key);
  }
}

}  // namespace

ScriptDisplay::ScriptDisplay(Display& inner, std::unique_ptr<KeySource> keys)
    : ForwardingDisplay(inner) {
  useKeys(std::move(keys));
}

ScriptDisplay::ScriptDisplay(Display& inner, KeyScript script) : ForwardingDisplay(inner) {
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
  if (!key && (keys_->broken() || !keys_->waiting())) usedUp_ = true;
  return key;
}

bool ScriptDisplay::broken() const {
  return keys_ && keys_->broken();
}

bool ScriptDisplay::readKey(InputSink& sink) {
  const std::optional<ScriptKey> key = take();
  if (key) {
    deliver(*key, sink);
  } else if (broken()) {
    // A script with a fault ends the run even for a program that only
    // looks for keys; the host says what the fault was.
    sink.closeRequested();
  }
  return key.has_value();
}

void ScriptDisplay::waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) {
  WithoutKeys events(sink);
  const bool waits = !timeout || timeout->count() > 0;
  if (!waits) {
    inner().waitEvents(events, timeout);
    // Catching up: a script read from a pipe takes in what has come.
    if (!usedUp_) keys_->wait(std::chrono::nanoseconds::zero());
    if (broken()) sink.closeRequested();
    return;
  }
  // A wait for a key: the script answers it as soon as it has the key, or,
  // used up, ends the run; the inner display is asked what happened
  // meanwhile.
  using Steady = std::chrono::steady_clock;
  const std::optional<Steady::time_point> deadline =
      timeout ? std::optional(Steady::now() + *timeout) : std::nullopt;
  for (;;) {
    inner().waitEvents(events, std::chrono::nanoseconds::zero());
    if (const std::optional<ScriptKey> key = take()) {
      deliver(*key, sink);
      return;
    }
    if (usedUp_) {
      sink.closeRequested();
      return;
    }
    // The user broke in or closed while the script had nothing yet.
    if (events.reported) return;
    std::chrono::nanoseconds slice = kLookAtEvents;
    if (deadline) {
      const auto left = *deadline - Steady::now();
      if (left <= left.zero()) return;
      slice = std::min<std::chrono::nanoseconds>(slice, left);
    }
    keys_->wait(slice);
  }
}

}  // namespace pc
