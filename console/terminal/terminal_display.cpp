#include "console/terminal/terminal_display.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/terminal/terminal_backend.h"
#include "console/terminal/terminfo.h"
#include "console/terminal/tty_session.h"

namespace pc {

namespace {

using Steady = std::chrono::steady_clock;

// How long a frame may wait for a slow terminal before its rest is kept for
// later: the program must not be held up by its display.
constexpr int kFrameWaitMs = 2;
// How much unsent output may pile up before frames are held back.
constexpr size_t kMaxBacklog = 256 * 1024;
// The last picture and the goodbye get a little more patience.
constexpr int kFinalWaitMs = 500;
// While waiting for a larger terminal, look at its size this often even
// without a resize signal (one may not come, e.g. in a nested terminal).
constexpr int kSizeCheckMs = 250;

InputDecoder::Time sinceStart() {
  return std::chrono::duration_cast<InputDecoder::Time>(Steady::now().time_since_epoch());
}

// Passes keys on and remembers whether any came.
struct Tally final : InputSink {
  explicit Tally(InputSink& inner) : inner(inner) {}
  void keyPressed(Key key) override { inner.keyPressed(key), any = true; }
  void breakPressed() override { inner.breakPressed(), any = true; }
  void closeRequested() override { inner.closeRequested(), any = true; }
  void hungUp() override { inner.hungUp(), any = true; }
  InputSink& inner;
  bool any = false;
};

int millisUntil(Steady::time_point when) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Steady::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

TerminalDisplay::TerminalDisplay(ColourMode colours, bool narrow, bool flicker)
    : builder_(colours), encoder_(colours), narrow_(narrow) {
  builder_.blendFrames(!flicker);
  encoder_.resize(querySize());
  out_.reserve(64 * 1024);
}

TerminalDisplay::~TerminalDisplay() {
  // A terminal that takes nothing more loses the unsent picture, never the
  // restore, which tty::restore() always gets out.
  const bool caughtUp = flush(kFinalWaitMs);
  // The last picture stays in the terminal after the program, as it did on
  // the PC: written into the normal screen once the alternate one is left.
  // A screen that never was shown (the terminal stayed too small for it)
  // is not printed either.
  std::string last;
  if (pictureShown_) encoder_.appendPlain(picture_, querySize().cols, last);
  tty::restore();
  if (!outputDead_ && caughtUp)
    tty::writeBounded(tty::outputFd(), last.data(), last.size(), kFinalWaitMs);
  tty::release();
}

TermSize TerminalDisplay::querySize() const {
  winsize ws{};
  if (ioctl(tty::outputFd(), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
    return TermSize{ws.ws_col, ws.ws_row};
  return TermSize{80, 24};
}

bool TerminalDisplay::takeSignals() {
  const tty::Events events = tty::takeEvents();
  // The size is asked again on a resume too: a terminal resized while the
  // program was stopped sent its resize signal to the shell, not to us.
  if (events.resized || events.resumed) encoder_.resize(querySize());
  if (events.resumed) encoder_.invalidate();
  return events.resized || events.resumed;
}

bool TerminalDisplay::flush(int waitMs) {
  if (outputDead_) out_.clear(), sent_ = 0;
  if (sent_ < out_.size() && !tty::mayDraw()) return false;
  const size_t n = tty::writeWithin(tty::outputFd(), out_.data() + sent_, out_.size() - sent_,
                                    waitMs, &outputDead_);
  sent_ += n;
  bytesWritten_ += static_cast<long long>(n);
  if (outputDead_) {
    // The terminal is gone; nothing written from now on can arrive.
    out_.clear(), sent_ = 0;
    return true;
  }
  if (sent_ < out_.size()) {
    // Keep only what is still to be sent, so that a terminal that is
    // always a little behind does not make the buffer grow.
    if (sent_ >= 64 * 1024) {
      out_.erase(0, sent_);
      sent_ = 0;
    }
    return false;
  }
  out_.clear();
  sent_ = 0;
  return true;
}

void TerminalDisplay::present(const ScreenModel& screen) {
  takeSignals();
  if (!tty::mayDraw()) {
    // In the background: nothing is drawn; the newest screen waits.
    deferred_ = screen;
    return;
  }
  if (!flush(kFrameWaitMs) && out_.size() - sent_ > kMaxBacklog) {
    // The terminal is far behind: keep only the newest screen for later.
    deferred_ = screen;
    return;
  }
  deferred_.reset();
  draw(screen);
  flush(kFrameWaitMs);
}

void TerminalDisplay::draw(const ScreenModel& screen) {
  const bool narrow = narrowGrid(encoder_.size(), narrow_);
  builder_.build(screen, encoder_.size(), picture_, narrow);
  if (const auto needed = neededSize(screen, narrow)) {
    const TermSize have = encoder_.size();
    if (have.cols < needed->cols || have.rows < needed->rows) {
      pictureShown_ = false;
      // The last picture at the end is shown as it is, never waited for.
      if (finishing_) return;
      const auto size = [](TermSize s) {
        const char joined[] = {FrameEncoder::kJoiningSpace, 'x', FrameEncoder::kJoiningSpace, 0};
        return std::to_string(s.cols) + joined + std::to_string(s.rows);
      };
      // The smallest terminal that shows it: a 40-column grid fits one
      // terminal column a cell.
      const TermSize smallest = neededSize(screen, true).value_or(*needed);
      encoder_.encodeNotice(
          {"This screen needs a terminal of at least " + size(smallest) + ";",
           "this one is " + size(have) + ".", "", "Enlarge it to go on, or press Ctrl+C to stop."},
          out_);
      tooLarge_ = screen;
      needed_ = *needed;
      return;
    }
  }
  tooLarge_.reset();
  encodePicture();
  pictureShown_ = true;
}

void TerminalDisplay::encodePicture() {
  if (!keyList_) {
    encoder_.encode(picture_, out_);
    return;
  }
  overlaid_ = picture_;
  drawKeyListOver(*keyList_, builder_.mode(), overlaid_);
  encoder_.encode(overlaid_, out_);
}

void TerminalDisplay::showKeyList(const KeyList* keys) {
  keyList_ = keys;
  // Over the picture only; the notice of a terminal too small stays, and
  // in the background nothing is drawn.
  if (!pictureShown_ || tooLarge_ || !tty::mayDraw()) return;
  encodePicture();
  flush(kFrameWaitMs);
}

void TerminalDisplay::setHint(const std::string& hint) {
  encoder_.setHint(hint);
  if (!titleCodes_.empty())
    encoder_.setTitle(titleCodes_.start + program_ + (hint.empty() ? "" : " - " + hint) +
                      titleCodes_.end);
  // Shown at once, not at the program's next present, which may be long
  // in coming while it waits for a key.
  if (!pictureShown_ || tooLarge_ || !tty::mayDraw()) return;
  encodePicture();
  flush(kFrameWaitMs);
}

void TerminalDisplay::setTitle(const std::string& program, TitleCodes codes) {
  program_ = program;
  titleCodes_ = std::move(codes);
  if (!titleCodes_.empty()) encoder_.setTitle(titleCodes_.start + program_ + titleCodes_.end);
}

void TerminalDisplay::waitForSize(InputSink& sink) {
  flush(kFinalWaitMs);
  // Keys typed meanwhile go to the sink; only the break or the end of the
  // terminal stop the wait.
  struct Stops final : InputSink {
    explicit Stops(InputSink& inner) : inner(inner) {}
    void keyPressed(Key key) override { inner.keyPressed(key); }
    void breakPressed() override { inner.breakPressed(), stop = true; }
    void closeRequested() override { inner.closeRequested(), stop = true; }
    void hungUp() override { inner.hungUp(), stop = true; }
    InputSink& inner;
    bool stop = false;
  } stops(sink);
  while (tooLarge_) {
    // Sleep until the size may have changed or a key comes.
    pollfd fds[2] = {{tty::inputFd(), POLLIN, 0}, {tty::wakeFd(), POLLIN, 0}};
    const int ready = poll(fds, 2, kSizeCheckMs);
    if (ready < 0 && errno != EINTR) {
      closed_ = true;
      sink.hungUp();
      return;
    }
    if (ready > 0 && fds[0].revents && !readInput(stops)) {
      closed_ = true;
      sink.hungUp();
      return;
    }
    decoder_.expire(sinceStart(), stops);
    if (stops.stop) return;
    bool changed = takeSignals();
    if (ready == 0) {
      const TermSize now = querySize();
      if (!(now == encoder_.size())) {
        encoder_.resize(now);
        changed = true;
      }
    }
    if (changed) {
      // Draws the screen now that it fits, or the notice for the new size.
      const ScreenModel screen = std::move(*tooLarge_);
      tooLarge_.reset();
      draw(screen);
      flush(kFinalWaitMs);
    }
  }
}

bool TerminalDisplay::readInput(InputSink& sink) {
  char buffer[4096];
  const ssize_t n = read(tty::inputFd(), buffer, sizeof buffer);
  if (n > 0) {
    decoder_.feed(std::string_view(buffer, static_cast<size_t>(n)), sinceStart(), sink);
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  return false;  // end of input, or the terminal hung up
}

void TerminalDisplay::waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) {
  if (closed_) {
    sink.hungUp();
    return;
  }
  if (tooLarge_) {
    waitForSize(sink);
    return;
  }
  Tally tally(sink);
  const bool bounded = timeout.has_value();
  const Steady::time_point until = Steady::now() + timeout.value_or(std::chrono::nanoseconds{});
  for (;;) {
    int waitMs = bounded ? millisUntil(until) : -1;
    if (const auto due = decoder_.deadline()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - sinceStart()).count();
      const int dueMs = left < 0 ? 0 : static_cast<int>(left);
      if (waitMs < 0 || dueMs < waitMs) waitMs = dueMs;
    }
    // In the background nothing goes out, so nothing is waited for.
    const bool backlog = (sent_ < out_.size() || deferred_) && tty::mayDraw();
    pollfd fds[3] = {{tty::inputFd(), POLLIN, 0},
                     {tty::wakeFd(), POLLIN, 0},
                     {tty::outputFd(), static_cast<short>(backlog ? POLLOUT : 0), 0}};
    const int ready = poll(fds, backlog ? 3 : 2, waitMs);
    if (ready < 0 && errno != EINTR) {
      closed_ = true;
      sink.hungUp();
      return;
    }
    if (ready > 0 && fds[0].revents) {
      if (!readInput(tally)) {
        closed_ = true;
        sink.hungUp();
        return;
      }
    }
    decoder_.expire(sinceStart(), tally);
    // A resize or a resume: back to the Console, which presents anew.
    if (takeSignals() || tally.any) return;
    if (backlog && tty::mayDraw() && flush(0) && deferred_) {
      const ScreenModel screen = std::move(*deferred_);
      deferred_.reset();
      draw(screen);
      flush(0);
    }
    if (bounded && Steady::now() >= until) return;
  }
}

void TerminalDisplay::finish(const ScreenModel& screen) {
  finishing_ = true;
  flush(kFinalWaitMs);
  deferred_.reset();
  draw(screen);
  flush(kFinalWaitMs);
}

std::unique_ptr<Display> makeTerminalDisplay(int inputFd, int outputFd, ColourMode colours,
                                             std::string& error, bool narrow, bool flicker) {
  if (!isatty(inputFd)) {
    error = "standard input is not a terminal";
    return nullptr;
  }
  if (!isatty(outputFd)) {
    error = "standard output is not a terminal";
    return nullptr;
  }
  if (!terminalCanMoveTheCursor()) {
    error = "the terminal (TERM=" + std::string(std::getenv("TERM") ? std::getenv("TERM") : "") +
            ") cannot move the cursor, so it cannot show the screen; use a terminal such as "
            "xterm, or --display=headless";
    return nullptr;
  }
  if (!tty::enter(inputFd, outputFd, error)) return nullptr;
  return std::make_unique<TerminalDisplay>(colours, narrow, flicker);
}

std::unique_ptr<Display> makeTerminalDisplay(std::string& error, bool narrow, bool flicker,
                                             const std::string& program) {
  auto display = makeTerminalDisplay(STDIN_FILENO, STDOUT_FILENO, colourModeFromEnvironment(),
                                     error, narrow, flicker);
  if (display && !program.empty()) {
    const char* term = std::getenv("TERM");
    static_cast<TerminalDisplay&>(*display).setTitle(program,
                                                     titleCodesFor(term, readTerminfo(term)));
  }
  return display;
}

bool terminalCanMoveTheCursor() {
  // Without the terminal database at hand: the names that say so. An unset
  // TERM is given the benefit of the doubt, as most terminals set it.
  const char* term = std::getenv("TERM");
  if (!term) return true;
  const std::string name = term;
  return !(name.empty() || name == "dumb" || name == "unknown" || name == "cons25-dumb" ||
           name.rfind("dumb-", 0) == 0 || name == "lpr" || name == "glasstty");
}

}  // namespace pc
