#include "console/console.h"

#include <algorithm>
#include <cstring>

#include "console/font.h"
#include "console/palette.h"
#include "console/pen.h"

namespace pc {

namespace {

constexpr Clock::Duration kPresentInterval = std::chrono::microseconds(16667);  // 60 Hz
// The VGA's frame clock: 70.086 Hz, of which the vertical retrace takes the
// first stretch of each period.
constexpr Clock::Duration kRetracePeriod = std::chrono::nanoseconds(14268185);
constexpr Clock::Duration kRetraceLength = std::chrono::microseconds(500);

// Runs op on the console's own pen: the plain calls are the pen's calls
// on a pen taken from the console and given back at once.
template <class Op>
void onOwnPen(Console& con, Op&& op) {
  PenConsole pens(con);
  Pen pen = pens.pen();
  op(pens, pen);
  pens.setPen(pen);
}

}  // namespace

Console::Console(Display& display, Clock& clock) : display_(display), clock_(clock) {
  screen_.dac = textModeDac();
  screen_.attributePalette = defaultAttributePalette();
  resetScreen(0, 80, 25);
}

void Console::resetScreen(int mode, int cols, int rows) {
  screen_.mode = mode;
  screen_.cols = cols;
  screen_.rows = rows;
  screen_.cells.assign(static_cast<size_t>(cols * rows), Cell{32, currentAttribute()});
  if (mode == 13) {
    screen_.frame.assign(ScreenModel::kFrameWidth * ScreenModel::kFrameHeight, 0);
  } else {
    screen_.frame.clear();
  }
  screen_.framePainted = false;
  windowTop_ = 1;
  windowBottom_ = rows;
  wrapPending_ = false;
  screen_.cursorRow = 1;
  screen_.cursorCol = 1;
}

void Console::setMode(int mode) {
  if (mode == 0) {
    foreground_ = 7;
    background_ = 0;
    screen_.dac = textModeDac();
    screen_.attributePalette = defaultAttributePalette();
    resetScreen(0, 80, 25);
  } else if (mode == 13) {
    foreground_ = 15;
    background_ = 0;
    screen_.dac = vgaDefaultDac();
    resetScreen(13, 40, 25);
    // There is no background colour in mode 13: blank cells are black.
    for (Cell& c : screen_.cells) c.attr = 0;
  } else {
    illegalFunctionCall();
  }
}

void Console::setTextSize(int columns, int rows) {
  if (screen_.mode != 0 || columns != 80 || (rows != 25 && rows != 43 && rows != 50))
    illegalFunctionCall();
  resetScreen(0, columns, rows);
}

void Console::setTextWindow(int top, int bottom) {
  if (top < 1 || top > bottom || bottom > screen_.rows) illegalFunctionCall();
  windowTop_ = top;
  windowBottom_ = bottom;
  wrapPending_ = false;
  screen_.cursorRow = top;
  screen_.cursorCol = 1;
}

void Console::fillRow(int row) {
  const Cell blank{32, screen_.mode == 13 ? uint8_t{0} : currentAttribute()};
  std::fill_n(&screen_.at(row, 1), screen_.cols, blank);
  if (screen_.mode == 13) {
    uint8_t* first = screen_.frame.data() + (row - 1) * kGlyphPixels * ScreenModel::kFrameWidth;
    std::memset(first, 0, kGlyphPixels * ScreenModel::kFrameWidth);
  }
}

void Console::clearWindow() {
  for (int row = windowTop_; row <= windowBottom_; ++row) fillRow(row);
  screen_.cursorRow = windowTop_;
  screen_.cursorCol = 1;
  wrapPending_ = false;
}

void Console::setColor(int foreground) {
  const int highest = screen_.mode == 13 ? 255 : 15;
  if (foreground < 0 || foreground > highest) illegalFunctionCall();
  foreground_ = foreground;
}

void Console::setPalette(int attribute, int colour) {
  if (screen_.mode != 0 || attribute < 0 || attribute > 15 || colour < 0 || colour > 63)
    illegalFunctionCall();
  // Cells keep their attribute; the display looks the colour up when it
  // presents, so cells already on the screen change at once.
  screen_.attributePalette[static_cast<size_t>(attribute)] = static_cast<uint8_t>(colour);
}

void Console::setDacEntry(int index, int red, int green, int blue) {
  auto six = [](int v) { return static_cast<uint8_t>(v & 63); };
  screen_.dac[static_cast<size_t>(index & 255)] = Rgb6{six(red), six(green), six(blue)};
}

void Console::scrollWindow() {
  const int cols = screen_.cols;
  if (windowBottom_ > windowTop_) {
    Cell* top = &screen_.at(windowTop_, 1);
    std::memmove(top, top + cols,
                 static_cast<size_t>((windowBottom_ - windowTop_) * cols) * sizeof(Cell));
    if (screen_.mode == 13) {
      constexpr int kRowBytes = kGlyphPixels * ScreenModel::kFrameWidth;
      uint8_t* first = screen_.frame.data() + (windowTop_ - 1) * kRowBytes;
      std::memmove(first, first + kRowBytes,
                   static_cast<size_t>((windowBottom_ - windowTop_) * kRowBytes));
    }
  }
  fillRow(windowBottom_);
}

void Console::paintCell(int row, int col) {
  const Cell cell = screen_.at(row, col);
  const auto& glyph = kFont8x8[cell.glyph];
  uint8_t* p = screen_.frame.data() + ((row - 1) * kGlyphPixels) * ScreenModel::kFrameWidth +
               (col - 1) * kGlyphPixels;
  for (int y = 0; y < kGlyphPixels; ++y, p += ScreenModel::kFrameWidth)
    for (int x = 0; x < kGlyphPixels; ++x)
      p[x] = (glyph[static_cast<size_t>(y)] & (0x80 >> x)) ? cell.attr : 0;
}

// Inline: it runs once for every glyph printed.
inline void Console::placeGlyph(uint8_t glyph, uint8_t attr) {
  if (wrapPending_) lineEnd();
  const int row = screen_.cursorRow, col = screen_.cursorCol;
  screen_.at(row, col) = Cell{glyph, attr};
  if (screen_.mode == 13) paintCell(row, col);
  if (col == screen_.cols) {
    wrapPending_ = true;
  } else {
    screen_.cursorCol = col + 1;
  }
}

void Console::putGlyph(uint8_t glyph) {
  if (isControlCode(glyph)) {
    // The programs never print these; they act as the PC's teletype did.
    switch (glyph) {
      case 10:
      case 13:
        lineEnd();
        break;
      case 11:
        screen_.cursorRow = windowTop_;
        screen_.cursorCol = 1;
        wrapPending_ = false;
        break;
      case 12:
        clearWindow();
        break;
      case 9:
        do putGlyph(' ');
        while (!wrapPending_ && (screen_.cursorCol - 1) % 8 != 0);
        break;
      case 28:
        if (screen_.cursorCol < screen_.cols) ++screen_.cursorCol;
        break;
      case 29:
        if (screen_.cursorCol > 1) --screen_.cursorCol;
        wrapPending_ = false;
        break;
      case 30:
        if (screen_.cursorRow > windowTop_) --screen_.cursorRow;
        break;
      case 31:
        if (screen_.cursorRow < windowBottom_) ++screen_.cursorRow;
        break;
      default:
        break;  // the bell
    }
    return;
  }
  placeGlyph(glyph, currentAttribute());
}

void Console::printAny(std::string_view item) {
  if (item.empty()) return;
  const int left = screen_.cols - screen_.cursorCol + 1;
  if (static_cast<int>(item.size()) > left && (screen_.cursorCol != 1 || wrapPending_)) lineEnd();
  // Plain glyphs, by far the most printed, skip the control-code dispatch;
  // the effect programs print whole rows of them at full speed.
  const uint8_t attr = currentAttribute();
  for (char c : item) {
    const uint8_t glyph = static_cast<uint8_t>(c);
    if (isControlCode(glyph)) {
      putGlyph(glyph);
    } else {
      placeGlyph(glyph, attr);
    }
  }
}

void Console::setColor(int foreground, int background) {
  onOwnPen(*this, [&](PenConsole& pens, Pen& pen) { pens.setColor(pen, foreground, background); });
}

void Console::locate(int row, int col) {
  onOwnPen(*this, [&](PenConsole& pens, Pen& pen) { pens.locate(pen, row, col); });
}

void Console::printText(std::string_view item) {
  onOwnPen(*this, [&](PenConsole& pens, Pen& pen) { pens.printText(pen, item); });
}

void Console::printLine(std::string_view item) {
  onOwnPen(*this, [&](PenConsole& pens, Pen& pen) { pens.printLine(pen, item); });
}

void Console::lineEnd() {
  onOwnPen(*this, [](PenConsole& pens, Pen& pen) { pens.lineEnd(pen); });
}

uint8_t Console::currentAttribute() const {
  return PenConsole::attributeOf(PenConsole::penOf(*this));
}

void Console::printText(double number) {
  printText(numberText(number) + " ");
}

void Console::printLine(double number) {
  printText(number);
  lineEnd();
}

// --- keyboard ---------------------------------------------------------------

void Console::keyPressed(Key key) {
  if (keyQueue_.size() < kKeyQueueSize) keyQueue_.push_back(key);
}

void Console::pumpEvents(std::optional<Clock::Duration> timeout) {
  display_.waitEvents(*this, timeout);
  if (closePending_) {
    // Taken: a display that stays closed says so again.
    closePending_ = false;
    throw ProgramEnd{0, {}};
  }
}

// A program that never checks for the break (the game, the flare demo) has
// no way to notice Ctrl+Break; when the user presses it while such a program
// reads the keyboard, the run ends as a closed window ends it.
void Console::endIfBreakIgnored() {
  if (breakPending_ && !checksBreak_) {
    display_.taken({Key{}, true});
    // The break answered the wait as a key would: the player has seen the
    // screen and asked to stop, so nothing is left unread.
    screenAtKey_ = screen_;
    throw ProgramEnd{0, {}};
  }
}

std::string Console::pollKey() {
  presentIfDue();
  if (keyQueue_.empty() && !display_.readKey(*this)) pumpEvents(Clock::Duration::zero());
  endIfBreakIgnored();
  if (keyQueue_.empty()) return {};
  Key k = keyQueue_.front();
  keyQueue_.pop_front();
  screenAtKey_ = screen_;
  display_.taken({k, false});
  return k.text();
}

bool Console::screenSameSinceKey() const {
  if (!screenAtKey_) return false;
  const ScreenModel& then = *screenAtKey_;
  return then.mode == screen_.mode && then.cells == screen_.cells &&
         then.attributePalette == screen_.attributePalette && then.dac == screen_.dac &&
         then.framePainted == screen_.framePainted && then.frame == screen_.frame;
}

void Console::waitKey() {
  while (keyQueue_.empty()) {
    endIfBreakIgnored();
    if (display_.readKey(*this)) continue;
    presentNow();
    pumpEvents(std::nullopt);
  }
}

void Console::discardKeys() {
  pumpEvents(Clock::Duration::zero());
  keyQueue_.clear();
}

// --- ending -------------------------------------------------------------------

void Console::endProgram() {
  throw ProgramEnd{0, {}};
}

void Console::doBreak() {
  display_.taken({Key{}, true});
  breakPending_ = false;
  keyQueue_.clear();
  printText("*Break*");
  throw ProgramEnd{0, {}};
}

void Console::illegalFunctionCall() {
  if (screen_.cursorCol != 1 || wrapPending_) lineEnd();
  printText(kIllegalFunctionCall);
  throw ProgramEnd{5, std::string(kIllegalFunctionCall)};
}

void Console::service() {
  serviceCountdown_ = kServiceInterval;
  // A batch that ends only for the pace leaves the keys where they are.
  if (keysDue_ || !passesCounted_) display_.readKey(*this);
  keysDue_ = false;
  presentIfDue();
  if (speed_ > 0) keepPace();
}

void Console::checkBreakSlowly() {
  checksBreak_ = true;
  if (!passesCounted_ && --serviceCountdown_ <= 0) service();
  if (breakPending_) doBreak();
  attention_ = !passesCounted_;
}

void Console::setPassLimit(std::optional<long long> passes) {
  passLimit_ = passes;
  passesDone_ += passBatch_ - passCountdown_;
  passBatch_ = passCountdown_ = untilKeys_ = 1;
}

void Console::setSpeed(std::optional<double> passesPerSecond) {
  speed_ = passesPerSecond && *passesPerSecond > 0 ? *passesPerSecond : 0;
  // About a hundred wake-ups a second: the picture moves smoothly and the
  // sleeps between them cost next to nothing.
  constexpr double kWakeUpsPerSecond = 100;
  pacedBatch_ = speed_ > 0 ? std::clamp(static_cast<long long>(speed_ / kWakeUpsPerSecond), 1LL,
                                        kPassesPerService)
                           : kPassesPerService;
  paceStart_ = clock_.now();
  passesAtPaceStart_ = passesDone_ + passBatch_ - passCountdown_;
}

void Console::keepPace() {
  // The longest sleep between two looks at the display, so that a close or
  // a break is taken at once however slow the pace.
  constexpr Clock::Duration kLongestSleep = std::chrono::milliseconds(20);
  // Further behind than this (a slow machine, a stopped process), the count
  // starts again from now instead of racing to catch up.
  constexpr Clock::Duration kMostBehind = std::chrono::milliseconds(250);
  const auto due =
      paceStart_ + std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(
                       static_cast<double>(passesDone_ - passesAtPaceStart_) / speed_));
  Clock::Duration now = clock_.now();
  if (now - due > kMostBehind) {
    paceStart_ = now;
    passesAtPaceStart_ = passesDone_;
    return;
  }
  while (now < due) {
    clock_.sleepFor(std::min(due - now, kLongestSleep));
    presentIfDue();
    pumpEvents(Clock::Duration::zero());
    if (breakPending_) return;
    now = clock_.now();
  }
}

void Console::passBoundary() {
  if (countBatch()) service();
}

bool Console::countBatch() {
  passesDone_ += passBatch_;
  if (passLimit_ && passesDone_ >= *passLimit_) throw ProgramEnd{0, {}};
  passesCounted_ = true;
  attention_ = breakPending_;
  untilKeys_ -= passBatch_;
  if (untilKeys_ <= 0) {
    keysDue_ = true;
    untilKeys_ = kPassesPerService;
  }
  long long batch = std::min(untilKeys_, pacedBatch_);
  if (passLimit_) batch = std::min(batch, *passLimit_ - passesDone_);
  passBatch_ = passCountdown_ = batch;
  // Only a program that checks for the break is served here; the flare demo
  // counts its frames and is served by its own waits and key polls.
  return checksBreak_;
}

void Console::serveNow() {
  serviceDue_ = false;
  service();
}

// --- presenting ---------------------------------------------------------------

void Console::presentNow() {
  display_.present(screen_);
  lastPresent_ = clock_.now();
}

void Console::presentIfDue() {
  if (clock_.now() - lastPresent_ < kPresentInterval) return;
  presentNow();
  pumpEvents(Clock::Duration::zero());
}

void Console::waitForRetrace() {
  // A wait that starts inside a retrace returns at once, but only once per
  // retrace: a program that composes its frame in less time than the retrace
  // lasts would otherwise show many frames in one and flicker unevenly.
  const Clock::Duration now = clock_.now();
  const long long retrace = now / kRetracePeriod;
  const Clock::Duration phase = now % kRetracePeriod;
  if (phase < kRetraceLength && retrace != lastRetrace_) {
    lastRetrace_ = retrace;
  } else {
    clock_.sleepFor(kRetracePeriod - phase);
    lastRetrace_ = retrace + 1;
  }
  presentNow();
  pumpEvents(Clock::Duration::zero());
}

}  // namespace pc
