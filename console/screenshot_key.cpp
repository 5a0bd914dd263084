/*
 * Takes F12 out of the input on its way to the program, has the last presented screen saved and
 * shows the text that the save returns as a hint for a limited time. Waiting loops over the inner
 * display's wait, which also lets the notice end on time.
 */
#include "console/screenshot_key.h"

namespace pc {

namespace {

bool isF12(Key key) {
  return key.isExtended() && key.scan == keys::kScanF12;
}

}  // namespace

class ScreenshotKey::Filter final : public InputSink {
 public:
  Filter(ScreenshotKey& owner, InputSink& sink) : owner_(owner), sink_(sink) {}
  void keyPressed(Key key) override {
    if (isF12(key)) {
      owner_.take();
      taken = true;
    } else {
      sink_.keyPressed(key);
      passed = true;
    }
  }
  void breakPressed() override { sink_.breakPressed(), passed = true; }
  void closeRequested() override { sink_.closeRequested(), passed = true; }
  void hungUp() override { sink_.hungUp(), passed = true; }
  bool taken = false, passed = false;

 private:
  ScreenshotKey& owner_;
  InputSink& sink_;
};

ScreenshotKey::ScreenshotKey(Display& inner, Save save, Steady::duration noticeTime)
    : ForwardingDisplay(inner), save_(std::move(save)), noticeTime_(noticeTime) {}

void ScreenshotKey::present(const ScreenModel& screen) {
  last_ = screen;
  inner().present(screen);
}

void ScreenshotKey::setHint(const std::string& hint) {
  hint_ = hint;
  // While a notice is up the new hint is only remembered; endNoticeIfDue shows it later.
  if (!noticeEnds_) inner().setHint(hint);
}

void ScreenshotKey::take() {
  // Before the first present there is no screen to save, so F12 does nothing.
  if (!last_) return;
  inner().setHint(save_(*last_));
  noticeEnds_ = Steady::now() + noticeTime_;
}

void ScreenshotKey::endNoticeIfDue() {
  if (noticeEnds_ && Steady::now() >= *noticeEnds_) {
    noticeEnds_.reset();
    inner().setHint(hint_);
  }
}

void ScreenshotKey::waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) {
  endNoticeIfDue();
  const bool bounded = timeout.has_value();
  // The deadline is fixed once, so rounds ended by F12 or by the notice do not lengthen the
  // program's wait. It has a meaning only when a timeout was given.
  const Steady::time_point until = Steady::now() + timeout.value_or(Steady::duration{});
  for (;;) {
    Filter filter(*this, sink);
    std::optional<std::chrono::nanoseconds> wait = timeout;
    // A notice on show ends in time even while the program sleeps.
    if (noticeEnds_) {
      const auto left = std::max(Steady::duration{}, *noticeEnds_ - Steady::now());
      // With 10 s asked for and 2 s of notice left, this round waits 2 s and the next the
      // remaining 8 s.
      if (!bounded || left < until - Steady::now()) wait = left;
    }
    if (bounded && wait) wait = std::min(*wait, std::chrono::nanoseconds(until - Steady::now()));
    // The clock moves on between the readings, so the time left can come out negative.
    if (wait && wait->count() < 0) wait = std::chrono::nanoseconds::zero();
    inner().waitEvents(filter, wait);
    endNoticeIfDue();
    // The program is given back what it asked for: something for it, or
    // the end of its own time; the screenshot key alone is nothing to it.
    if (filter.passed) return;
    if (bounded && Steady::now() >= until) return;
    if (bounded && timeout->count() <= 0) return;
  }
}

}  // namespace pc
