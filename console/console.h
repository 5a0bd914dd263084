// The PC text console: screen modes, the text window, the cursor and how
// printing moves it, colours, the keyboard and how a program ends.
//
// The Console owns the screen model and changes it; the Display shows it.
// Ending (endProgram, the break, a refused operation) throws ProgramEnd,
// which only the host catches, so destructors run and the display is always
// restored.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
  // The cursor and the colours; a loop that holds them itself (the effects)
  // calls the forms of pen.h that take them.
  void setColor(int foreground, int background);
  void setPalette(int attribute, int colour);
  void locate(int row, int col);
  void printText(std::string_view item);
  void printText(double number);
  void printLine(std::string_view item = {});
  void printLine(double number);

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
  // Shows the model now.
  void presentNow();

  Random& random() { return random_; }
  Clock& clock() { return clock_; }
  const ScreenModel& screen() const { return screen_; }
  // Whether the screen shows what it showed when the program last took a
  // key: a program that ends so has let the player read its last screen.
  bool screenSameSinceKey() const;

 private:
  // The fast path of pen.h works on the console's state directly.
  friend class PenConsole;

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
  void printAny(std::string_view item);
  static constexpr bool isControlCode(uint8_t c) {
    return c < 32 && ((0xF0003E80u >> c) & 1u);  // 7, 9-13 and 28-31
  }
  void putGlyph(uint8_t glyph);
  // Writes a drawable glyph at the cursor and moves the cursor on.
  void placeGlyph(uint8_t glyph, uint8_t attr);
  void lineEnd();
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
  uint8_t currentAttribute() const;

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
