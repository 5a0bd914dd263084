#include "console/type_ahead.h"

namespace pc {

// Receives the inner display's events. The first `direct` keys go to the
// sink; the others are held. Events other than keys go to the sink, or,
// without one, wait for the next call that has one.
class TypeAhead::Holder final : public InputSink {
 public:
  Holder(TypeAhead& owner, InputSink* sink, int direct)
      : owner_(owner), sink_(sink), direct_(direct) {}
  void keyPressed(Key key) override {
    if (direct_ > 0) {
      --direct_;
      sink_->keyPressed(key);
    } else {
      owner_.hold(key);
    }
  }
  void breakPressed() override {
    if (sink_) {
      sink_->breakPressed();
    } else {
      owner_.breakPressed_ = true;
    }
  }
  void closeRequested() override {
    if (sink_) {
      sink_->closeRequested();
    } else {
      owner_.closed_ = true;
    }
  }
  void hungUp() override {
    if (sink_) {
      sink_->hungUp();
    } else {
      owner_.hungUp_ = true;
    }
  }

 private:
  TypeAhead& owner_;
  InputSink* sink_;
  int direct_;
};

void TypeAhead::hold(Key key) {
  if (held_.size() < kMaxHeld) held_.push_back(key);
}

bool TypeAhead::passOnEvents(InputSink& sink) {
  const bool any = breakPressed_ || closed_ || hungUp_;
  if (breakPressed_) sink.breakPressed();
  if (closed_) sink.closeRequested();
  if (hungUp_) sink.hungUp();
  breakPressed_ = closed_ = hungUp_ = false;
  return any;
}

void TypeAhead::present(const ScreenModel& screen) {
  inner().present(screen);
  // What came while the back-end was busy presenting was typed while the
  // program, as far as it knows, waited.
  Holder holder(*this, nullptr, 0);
  inner().waitEvents(holder, std::chrono::nanoseconds::zero());
}

void TypeAhead::waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) {
  // Something the program must see first (the break, the end): the
  // Console acts on it before it asks again.
  if (passOnEvents(sink)) return;
  const bool waits = !timeout || timeout->count() > 0;
  if (!waits) {
    // A catch-up while the program computes: keys go straight to the
    // console, unless some are held already, which they must not overtake.
    if (held_.empty()) {
      inner().waitEvents(sink, timeout);
    } else {
      Holder behind(*this, &sink, 0);
      inner().waitEvents(behind, timeout);
    }
    return;
  }
  if (!held_.empty()) {
    readKey(sink);
    return;
  }
  // The program waits for a key: the first of the burst answers it, the
  // rest is held, and so is what comes while the back-end draws once the
  // wait is over.
  Holder first(*this, &sink, 1);
  inner().waitEvents(first, timeout);
  Holder after(*this, &sink, 0);
  inner().waitEvents(after, std::chrono::nanoseconds::zero());
}

bool TypeAhead::readKey(InputSink& sink) {
  if (held_.empty()) return false;
  const Key key = held_.front();
  held_.pop_front();
  sink.keyPressed(key);
  return true;
}

}  // namespace pc
