// The fast path of the effect programs: a loop that runs statement after
// statement holds the console's pen (the cursor and the colours) in a copy
// of its own, which the compiler keeps in registers, and works through the
// calls here, which take the pen. Only the effects use it; every other
// program calls the Console (console.h) and never sees a pen.
//
// Kept in the console, each field of the pen would be stored and read back
// in every statement, since a glyph stored into a cell might be any of them
// as far as the compiler knows. While a loop holds the pen, the console's
// own copy is out of date, so the loop works only through these calls. Each
// of them gives the pen back before it reaches anything else of the console
// (a break, a presented frame, an error, a scroll) and takes it again
// afterwards, also when the run ends there; the loop gives it back when it
// stops holding it.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/console.h"

namespace pc {

// What every locate, colour and print reads and changes. It also carries
// what those calls test in every statement: the screen's mode and width and
// the text window. These are copies, taken with the pen and never given
// back; only the console's own code changes them, which a held pen reaches
// only through withPen, and that takes the pen, copies and all, again
// afterwards.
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

// The console's calls that take a held pen. A pointer to the console, so a
// loop keeps it in a register beside the pen.
class PenConsole {
 public:
  explicit PenConsole(Console& con) : con_(&con) {}
  // For the calls a held pen makes through withPen.
  Console& console() const { return *con_; }

  // Takes the console's pen for such a loop, and from now on counts the
  // program as one that checks for the break and counts its passes.
  RunPen runPen() {
    con_->checksBreak_ = con_->passesCounted_ = true;
    con_->attention_ = con_->breakPending_;
    return {pen(), con_->random_.state()};
  }
  Pen pen() const { return penOf(*con_); }
  static Pen penOf(const Console& con) {
    const ScreenModel& s = con.screen_;
    return {s.cursorRow, s.cursorCol, con.wrapPending_, con.foreground_,  con.background_,
            s.mode,      s.cols,      con.windowTop_,   con.windowBottom_};
  }
  void setPen(const Pen& pen) { setPenOf(*con_, pen); }
  // The pass countdown kept by the loop itself, in a local the compiler can
  // hold in a register: a counter in memory would make every pass wait for
  // the last pass's store. The loop takes the countdown once, before its
  // first pass, and counts it down with endOfPass(pen, left); nothing else
  // may count passes on this console or set its limit meanwhile, since the
  // console's own countdown is only brought up to date at a batch's end.
  long long passCountdown() const { return con_->passCountdown_; }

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
        const Console* con;
        Pen& pen;
        ~TakeBack() { pen = penOf(*con); }
      } takeBack{con_, pen};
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
    if constexpr (std::is_same_v<P, RunPen>) con_->random_.setState(pen.randomState);
    call();
  }

  template <std::derived_from<Pen> P>
  void setColor(P& pen, int foreground, int background) {
    if (pen.mode != 0 || foreground < 0 || foreground > 15 || background < 0 || background > 7)
      withPen(pen, [this] { con_->illegalFunctionCall(); });
    pen.foreground = foreground;
    pen.background = background;
  }
  template <std::derived_from<Pen> P>
  void locate(P& pen, int row, int col) {
    if (row < pen.top || row > pen.bottom || col < 1 || col > pen.cols)
      withPen(pen, [this] { con_->illegalFunctionCall(); });
    pen.row = row;
    pen.col = col;
    pen.wrapPending = false;
  }
  template <std::derived_from<Pen> P>
  void printText(P& pen, std::string_view item) {
    // Nothing to print leaves everything as it was, the cursor too.
    if (item.empty()) return;
    if (!printInRow(pen, item)) [[unlikely]]
      withPen(pen, [&] { con_->printAny(item); });
  }
  template <std::derived_from<Pen> P>
  void printLine(P& pen, std::string_view item = {}) {
    printText(pen, item);
    lineEnd(pen);
  }
  template <std::derived_from<Pen> P>
  void lineEnd(P& pen) {
    // From the wrap-pending state too, a line end advances one row only.
    pen.wrapPending = false;
    pen.col = 1;
    if (pen.row < pen.bottom) [[likely]] {
      ++pen.row;
    } else {
      pen.row = pen.bottom;
      lendPen(pen, [this] { con_->scrollWindow(); });
    }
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
      if (con_->attention_) [[unlikely]]
        withPen(pen, [this] { con_->doBreak(); });
    } else {
      if (con_->attention_) [[unlikely]]
        withPen(pen, [this] { con_->checkBreakSlowly(); });
    }
  }
  // The end of a pass counted by the loop itself (see passCountdown).
  template <std::derived_from<Pen> P>
  void endOfPass(P& pen, long long& left) {
    if (--left <= 0) [[unlikely]] {
      auto count = [&] {
        con_->passCountdown_ = 0;
        if constexpr (std::is_same_v<P, RunPen>) {
          con_->serviceDue_ = con_->countBatch() || con_->serviceDue_;
        } else {
          con_->passBoundary();
        }
        left = con_->passCountdown_;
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
    if (con_->serviceDue_) [[unlikely]]
      lendPen(pen, [this] { con_->serveNow(); });
  }

  static uint8_t attributeOf(const Pen& pen) {
    if (pen.mode == 13) return static_cast<uint8_t>(pen.foreground);
    return static_cast<uint8_t>(pen.background * 16 + pen.foreground);
  }

 private:
  static void setPenOf(Console& con, const Pen& pen) {
    con.screen_.cursorRow = pen.row;
    con.screen_.cursorCol = pen.col;
    con.wrapPending_ = pen.wrapPending;
    con.foreground_ = pen.foreground;
    con.background_ = pen.background;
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
    Cell* cell = &con_->screen_.at(pen.row, col);
    for (char c : item) *cell++ = Cell{static_cast<uint8_t>(c), attr};
    // After the last column the cursor stays there, waiting to wrap.
    const int next = col + static_cast<int>(n);
    pen.wrapPending = next > pen.cols;
    pen.col = pen.wrapPending ? pen.cols : next;
    return true;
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
    for (char c : text) control |= Console::isControlCode(static_cast<uint8_t>(c));
    return control;
  }

  Console* con_;
};

}  // namespace pc
