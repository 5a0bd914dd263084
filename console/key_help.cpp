#include "console/key_help.h"

namespace pc {

namespace {

bool isF1(Key key) {
  return key.isExtended() && key.scan == keys::kScanF1;
}

}  // namespace

// Takes F1 and the key that closes the list out of what reaches the program.
class KeyHelp::Filter final : public InputSink {
 public:
  Filter(KeyHelp& help, InputSink& sink) : help_(help), sink_(sink) {}
  void keyPressed(Key key) override {
    // Tested before F1, so a second F1 closes the list.
    if (help_.shown_) {
      help_.show(false);
    } else if (isF1(key)) {
      help_.show(true);
    } else {
      sink_.keyPressed(key);
    }
  }
  void breakPressed() override {
    // The list closes first, so the break finds the program's own picture showing again.
    if (help_.shown_) help_.show(false);
    sink_.breakPressed();
  }
  void closeRequested() override { sink_.closeRequested(); }
  void hungUp() override { sink_.hungUp(); }

 private:
  KeyHelp& help_;
  InputSink& sink_;
};

KeyHelp::KeyHelp(Display& inner, KeyList keys) : ForwardingDisplay(inner), keys_(std::move(keys)) {
  inner.setHint("F1: keys");
}

void KeyHelp::show(bool on) {
  shown_ = on;
  inner().showKeyList(on ? &keys_ : nullptr);
}

void KeyHelp::finish(const ScreenModel& screen) {
  // The last picture is the program's, without the list.
  if (shown_) show(false);
  inner().finish(screen);
}

void KeyHelp::waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) {
  Filter filter(*this, sink);
  inner().waitEvents(filter, timeout);
}

}  // namespace pc
