// The base of every Display that wraps another one (the keyboard of a run,
// the key help, a recording): it passes every call of Display on to the
// display inside, so a wrapper overrides only the calls it changes. Since
// every call of Display is pure, a call added there leaves this class
// abstract until it forwards that call too: no wrapper can lose it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <type_traits>

#include "console/display.h"

namespace pc {

class ForwardingDisplay : public Display {
 public:
  explicit ForwardingDisplay(Display& inner) : inner_(inner) {}

  void present(const ScreenModel& screen) override { inner_.present(screen); }
  void waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) override {
    inner_.waitEvents(sink, timeout);
  }
  bool readKey(InputSink& sink) override { return inner_.readKey(sink); }
  void finish(const ScreenModel& screen) override { inner_.finish(screen); }
  void keepLastScreen() override { inner_.keepLastScreen(); }
  void setHint(const std::string& hint) override { inner_.setHint(hint); }
  void showKeyList(const KeyList* keys) override { inner_.showKeyList(keys); }
  void taken(const ScriptKey& key) override { inner_.taken(key); }
  bool seenByAPerson() const override { return inner_.seenByAPerson(); }

 protected:
  Display& inner() const { return inner_; }

 private:
  Display& inner_;
};

// Where a call added to Display is not passed on yet, the build stops here.
static_assert(!std::is_abstract_v<ForwardingDisplay>,
              "ForwardingDisplay must pass every call of Display on to the display inside");

}  // namespace pc
