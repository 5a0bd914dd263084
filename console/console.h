// The PC text console: screen modes, the text window, the cursor and how
// printing moves it, colours, the keyboard and how a program ends.
//
// The Console owns the screen model and changes it; the Display shows it.
// Ending (endProgram, the break, a refused operation) throws ProgramEnd,
// which only the host catches, so destructors run and the display is always
// restored.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/clock.h"
#include "console/display.h"
#include "console/numeric.h"
#include "console/screen.h"

namespace pc {

// Why a run ended. Thrown by the Console, caught by the host.
struct ProgramEnd {
  int status = 0;
  // Set for a console error ("Illegal function call"); also on screen.
  std::string report;
};

inline constexpr std::string_view kIllegalFunctionCall = "Illegal function call";

class Console final : private InputSink {
 public:
  // The keyboard queue holds as many keys as the PC's did; more are dropped.
  static constexpr size_t kKeyQueueSize = 15;

  Console(Display& display, Clock& clock);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // --- screen ---------------------------------------------------------------
  void setMode(int mode);
  void setTextSize(int columns, int rows);
  void setTextWindow(int top, int bottom);
  void clearWindow();
  void setColor(int foreground);
  // These work on the console's own pen; a loop that holds one calls the
  // forms that take it (below).
  void setColor(int foreground, int background) {
    onOwnPen([&](Pen& pen) { setColor(pen, foreground, background); });
  }
  void setPalette(int attribute, int colour);
  void locate(int row, int col) {
    onOwnPen([&](Pen& pen) { locate(pen, row, col); });
  }
  void printText(std::string_view item) {
    onOwnPen([&](Pen& pen) { printText(pen, item); });
  }
  void printText(double number);
  void printLine(std::string_view item = {}) {
    onOwnPen([&](Pen& pen) { printLine(pen, item); });
  }
  void printLine(double number);

  // --- the pen: the cursor and the colours, held by a loop ------------------
  // What every locate, colour and print reads and changes. A loop that runs
  // statement after statement (the effect programs) holds a copy of its own,
  // which the compiler can keep in registers: kept in the console, each field
  // would be stored and read back in every statement, since a glyph stored
  // into a cell might be any of them as far as the compiler knows.
  //
  // While a loop holds the pen, the console's own copy is out of date, so the
  // loop works only through the calls that take the pen. Each of them gives
  // the pen back before it reaches anything else of the console (a break, a
  // presented frame, an error, a scroll) and takes it again afterwards, also
  // when the run ends there; the loop gives it back when it stops holding it.
  //
  // The pen also carries what those calls test in every statement: the
  // screen's mode and width and the text window. These are copies, taken
  // with the pen and never given back; only the console's own code changes
  // them, which a held pen reaches only through withPen, and that takes the
  // pen, copies and all, again afterwards.
  struct Pen {
    int row = 1, col = 1;  // the cursor
    bool wrapPending = false;
    int foreground = 7, background = 0;
    int mode = 0, cols = 80;   // the screen's, read only
    int top = 1, bottom = 25;  // the text window's rows, read only
  };
  // The pen of a loop that runs for as long as the run does and counts its
  // passes (the effect programs), taken with runPen(), together with the
  // generator's state, which only such a loop draws from while it runs. Both
  // go back to the console before each call that may end the run or look at
  // them, and the loop never looks at its copy once the run has ended, so
  // the calls take the pen again only when they return, and the loop needs
  // no clean-up of its own:
  // in the browser build, a clean-up in the loop would route each of its
  // calls through the exceptions' JavaScript trampolines, and asyncify would
  // have to instrument the whole loop for each. Its break checks only look
  // for the break, and the service the display is due at the end of a batch
  // of passes waits for the loop's serveIfDue(), so that the one place in
  // the loop where the browser may get its turn is the loop's own.
  struct RunPen : Pen {
    uint32_t randomState = 0;
  };
  // Takes the console's pen for such a loop, and from now on counts the
  // program as one that checks for the break and counts its passes.
  RunPen runPen() {
    checksBreak_ = passesCounted_ = true;
    attention_ = breakPending_;
    return {pen(), random_.state()};
  }
  Pen pen() const {
    return {screen_.cursorRow, screen_.cursorCol, wrapPending_, foreground_,  background_,
            screen_.mode,      screen_.cols,      windowTop_,   windowBottom_};
  }
  void setPen(const Pen& pen) {
    screen_.cursorRow = pen.row;
    screen_.cursorCol = pen.col;
    wrapPending_ = pen.wrapPending;
    foreground_ = pen.foreground;
    background_ = pen.background;
  }
  // Runs call with the pen given back to the console, then takes it again,
  // also when call ends the run (a RunPen: only when call returns).
  template <class P, class Call>
  void withPen(P& pen, Call&& call) {
    if constexpr (std::is_same_v<P, RunPen>) {
      lendPen(pen, call);
      static_cast<Pen&>(pen) = this->pen();
    } else {
      setPen(pen);
      struct TakeBack {
        Console& con;
        Pen& pen;
        ~TakeBack() { pen = con.pen(); }
      } takeBack{*this, pen};
      call();
    }
  }

  // Runs call with the pen given back to the console, for a call that leaves
  // the pen (and the generator) as they are: a batch's count, the display's
  // service, a scroll. The loop's copy stays right, so nothing is taken
  // again, and the loop's values come out of the call as they went in, with
  // nothing to reload.
  template <class P>
  void lendPen(const P& pen, auto&& call) {
    setPen(pen);
    if constexpr (std::is_same_v<P, RunPen>) random_.setState(pen.randomState);
    call();
  }

  template <std::derived_from<Pen> P>
  void setColor(P& pen, int foreground, int background) {
    if (pen.mode != 0 || foreground < 0 || foreground > 15 || background < 0 || background > 7)
      withPen(pen, [this] { illegalFunctionCall(); });
    pen.foreground = foreground;
    pen.background = background;
  }
  template <std::derived_from<Pen> P>
  void locate(P& pen, int row, int col) {
    if (row < pen.top || row > pen.bottom || col < 1 || col > pen.cols)
      withPen(pen, [this] { illegalFunctionCall(); });
    pen.row = row;
    pen.col = col;
    pen.wrapPending = false;
  }
  template <std::derived_from<Pen> P>
  void printText(P& pen, std::string_view item) {
    // Nothing to print leaves everything as it was, the cursor too.
    if (item.empty()) return;
    if (!printInRow(pen, item)) [[unlikely]]
      withPen(pen, [&] { printAny(item); });
  }
  template <std::derived_from<Pen> P>
  void printLine(P& pen, std::string_view item = {}) {
    printText(pen, item);
    lineEnd(pen);
  }
  // The likely and unlikely marks on these calls keep the break, the batch's
  // end, the service, a print that needs the general path and a scroll out of
  // the loop's straight path: Clang otherwise lays such a branch out inline,
  // in the middle of the statements, with the moves of the pen in and out of
  // memory it needs.
  template <std::derived_from<Pen> P>
  void checkBreak(P& pen) {
    if constexpr (std::is_same_v<P, RunPen>) {
      // Counting its passes, the loop is served at them: attention here is
      // a pending break.
      if (attention_) [[unlikely]]
        withPen(pen, [this] { doBreak(); });
    } else {
      if (attention_) [[unlikely]]
        withPen(pen, [this] { checkBreakSlowly(); });
    }
  }
  // The end of a pass counted by the loop itself (see passCountdown).
  template <std::derived_from<Pen> P>
  void endOfPass(P& pen, long long& left) {
    if (--left <= 0) [[unlikely]] {
      auto count = [&] {
        passCountdown_ = 0;
        if constexpr (std::is_same_v<P, RunPen>) {
          serviceDue_ = countBatch() || serviceDue_;
        } else {
          passBoundary();
        }
        left = passCountdown_;
      };
      if constexpr (std::is_same_v<P, RunPen>) {
        lendPen(pen, count);
      } else {
        withPen(pen, count);
      }
    }
  }
  // Serves the display if a batch of the RunPen loop's passes has ended
  // since the loop last asked.
  void serveIfDue(RunPen& pen) {
    if (serviceDue_) [[unlikely]]
      lendPen(pen, [this] { serveNow(); });
  }

  // --- keyboard ---------------------------------------------------------------
  // "" when no key waits, else one character or "\0" + scan code.
  std::string pollKey();
  // Waits until a key is pressed; the key stays waiting for pollKey.
  void waitKey();
  // Drops every key that is waiting (keys the display holds back, such as
  // the rest of a key script, stay).
  void discardKeys();

  // --- ending -------------------------------------------------------------------
  [[noreturn]] void endProgram();
  // Runs before every statement of the effect programs, so it is inline and
  // costs one test. Now and then the display must catch up: after so many
  // checks, or, in a program that counts its passes, after so many passes
  // (endOfPass), which keeps the statements free of a counter.
  void checkBreak() {
    if (attention_) checkBreakSlowly();
  }

  // --- mode 13 pixels and the VGA's registers -----------------------------------
  // The 320 x 200 frame of palette indices (mode 13 only).
  uint8_t* frame() {
    screen_.framePainted = true;
    return screen_.frame.data();
  }
  // The colour-register writes: entry number, then red, green, blue (0-63).
  void setDacEntry(int index, int red, int green, int blue);
  // Sleeps until the next vertical retrace of the 70.086 Hz frame clock
  // begins (at once when one is under way) and shows the screen.
  void waitForRetrace();

  // --- the run -------------------------------------------------------------------
  // The run stops as if it had ended after this many passes (or frames).
  void setPassLimit(std::optional<long long> passes);
  // Paces a program that counts its passes to this many a second, asleep
  // between them; none: as fast as the machine allows. The passes, and the
  // points at which the display hands over keys, are the same at any pace,
  // so a run ends on the same screen whatever its speed.
  void setSpeed(std::optional<double> passesPerSecond);
  // Effect and flare programs call this at the end of each pass of their
  // main loop. Passes are counted down in batches that end at the pass
  // limit, so a pass costs one decrement.
  void endOfPass() {
    if (--passCountdown_ <= 0) passBoundary();
  }
  // The same count kept by the loop itself, in a local the compiler can hold
  // in a register: a counter in memory would make every pass wait for the
  // last pass's store. The loop takes the countdown once, before its first
  // pass, and counts it down with endOfPass(pen, left); nothing else may
  // count passes on this console or set its limit meanwhile, since the
  // console's own countdown is only brought up to date at a batch's end.
  long long passCountdown() const { return passCountdown_; }
  // Shows the model now.
  void presentNow();

  Random& random() { return random_; }
  Clock& clock() { return clock_; }
  const ScreenModel& screen() const { return screen_; }
  // Whether the screen shows what it showed when the program last took a
  // key: a program that ends so has let the player read its last screen.
  bool screenSameSinceKey() const;

 private:
  // Mode-13 glyphs paint their 8 x 8 cell into the frame.
  static constexpr int kGlyphPixels = 8;

  // Stops the run with a console error report.
  [[noreturn]] void illegalFunctionCall();
  // Shows the model now if the display is due for a frame.
  void presentIfDue();
  void keyPressed(Key key) override;
  void breakPressed() override { breakPending_ = attention_ = true; }
  void closeRequested() override { closePending_ = true; }

  void resetScreen(int mode, int cols, int rows);
  // The console's own pen, for one call that works on a pen.
  template <class Op>
  void onOwnPen(Op&& op) {
    Pen pen = this->pen();
    op(pen);
    setPen(pen);
  }
  // The common case of printing: text glyphs (at least one), none of them a
  // control code, that fit in the rest of the row. Returns false, having
  // changed nothing, for anything else.
  bool printInRow(Pen& pen, std::string_view item) {
    const int col = pen.col;
    const size_t n = item.size();
    if (pen.mode != 0 || pen.wrapPending || n > static_cast<size_t>(pen.cols - col + 1))
      return false;
    if (anyControlCode(item)) return false;
    const uint8_t attr = attributeOf(pen);
    Cell* cell = &screen_.at(pen.row, col);
    for (char c : item) *cell++ = Cell{static_cast<uint8_t>(c), attr};
    // After the last column the cursor stays there, waiting to wrap.
    const int next = col + static_cast<int>(n);
    pen.wrapPending = next > pen.cols;
    pen.col = pen.wrapPending ? pen.cols : next;
    return true;
  }
  void printAny(std::string_view item);
  static constexpr bool isControlCode(uint8_t c) {
    return c < 32 && ((0xF0003E80u >> c) & 1u);  // 7, 9-13 and 28-31
  }
  // Whether any glyph of the text is a control code. Eight glyphs are tested
  // at a time for a byte under 32 (the word test below never misses one and
  // never reports one that is not there), sixteen where the processor has
  // vector registers; only text that has such a byte is looked at glyph by
  // glyph.
  static bool anyControlCode(std::string_view text) {
    constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    uint64_t under32 = 0;
    size_t i = 0;
#if defined(__SSE2__)
    // The lowest glyph of each of the sixteen places, over the sixteen-glyph
    // steps of a longer text (a whole row, say); all are 32 or more when
    // each lowest is the larger of it and 32.
    if (text.size() >= 16) {
      const __m128i k32 = _mm_set1_epi8(32);
      __m128i lowest = _mm_set1_epi8(-1);
      for (; i + 16 <= text.size(); i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        lowest = _mm_min_epu8(lowest, v);
      }
      under32 = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(lowest, k32), lowest)) != 0xFFFF;
    }
#endif
    for (; i + 8 <= text.size(); i += 8) {
      uint64_t w;
      std::memcpy(&w, text.data() + i, sizeof w);
      under32 |= (w - 32 * kOnes) & ~w & kHighs;
    }
    for (; i < text.size(); ++i) under32 |= static_cast<uint8_t>(text[i]) < 32;
    if (!under32) return false;
    bool control = false;
    for (char c : text) control |= isControlCode(static_cast<uint8_t>(c));
    return control;
  }
  void putGlyph(uint8_t glyph);
  // Writes a drawable glyph at the cursor and moves the cursor on.
  void placeGlyph(uint8_t glyph, uint8_t attr);
  template <std::derived_from<Pen> P>
  void lineEnd(P& pen) {
    // From the wrap-pending state too, a line end advances one row only.
    pen.wrapPending = false;
    pen.col = 1;
    if (pen.row < pen.bottom) [[likely]] {
      ++pen.row;
    } else {
      pen.row = pen.bottom;
      lendPen(pen, [this] { scrollWindow(); });
    }
  }
  void lineEnd() {
    onOwnPen([this](Pen& pen) { lineEnd(pen); });
  }
  void scrollWindow();
  void paintCell(int row, int col);
  void fillRow(int row);
  void pumpEvents(std::optional<Clock::Duration> timeout);
  void service();
  void checkBreakSlowly();
  void passBoundary();
  // Counts a batch of passes and starts the next (the run ends at its pass
  // limit); true when the program is to be served now.
  bool countBatch();
  void serveNow();
  // Sleeps until the passes done are due at the pace set, if any.
  void keepPace();
  [[noreturn]] void doBreak();
  void endIfBreakIgnored();
  uint8_t attributeOf(const Pen& pen) const {
    if (pen.mode == 13) return static_cast<uint8_t>(pen.foreground);
    return static_cast<uint8_t>(pen.background * 16 + pen.foreground);
  }
  uint8_t currentAttribute() const {
    return attributeOf(pen());
  }

  Display& display_;
  Clock& clock_;
  Random random_;
  // What every pass and every break check touches comes first, beside the
  // screen's size and cells: a store to a field that lies 1024 bytes away
  // from one read soon after (the screen's mode, say) makes the processor
  // wait for the store before the read.
  // Set while checkBreak has more to do than test it: a break is pending, or
  // the checks themselves count down to the next service.
  bool attention_ = true;
  // Passes done = passesDone_ + passBatch_ - passCountdown_.
  long long passCountdown_ = 1;
  ScreenModel screen_;
  // The screen as it was when the program last took a key.
  std::optional<ScreenModel> screenAtKey_;

  // The text window; the whole screen until a program sets one.
  int windowTop_ = 1;
  int windowBottom_ = 25;
  bool wrapPending_ = false;
  int foreground_ = 7;
  int background_ = 0;

  std::deque<Key> keyQueue_;
  bool breakPending_ = false;
  bool closePending_ = false;
  bool checksBreak_ = false;
  // A RunPen's loop has a service to be done at its serveIfDue().
  bool serviceDue_ = false;

  int serviceCountdown_ = kServiceInterval;
  static constexpr int kServiceInterval = 1024;
  Clock::Duration lastPresent_{};
  // The retrace a wait last returned in, counted from the clock's start.
  long long lastRetrace_ = -1;
  std::optional<long long> passLimit_;
  long long passesDone_ = 0;
  long long passBatch_ = 1;
  bool passesCounted_ = false;
  static constexpr long long kPassesPerService = 256;
  // Passes left until the display is next asked for a key: every
  // kPassesPerService passes, paced or not. A paced run ends its batches
  // more often, and only some of those ends read keys.
  long long untilKeys_ = 1;
  bool keysDue_ = true;
  // The pace: passes a second (0: none), a batch short enough for the
  // picture to move smoothly, and where the count of due passes started.
  double speed_ = 0;
  long long pacedBatch_ = kPassesPerService;
  Clock::Duration paceStart_{};
  long long passesAtPaceStart_ = 0;
};

}  // namespace pc
