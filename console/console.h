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
  // costs one decrement; now and then it lets the display catch up.
  void checkBreak() {
    if (--serviceCountdown_ <= 0) service();
    if (breakPending_) doBreak();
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
  void setPassLimit(std::optional<long long> passes) { passLimit_ = passes; }
  // Effect and flare programs call this at the end of each pass of their
  // main loop.
  void endOfPass() {
    if (passLimit_ && ++passes_ >= *passLimit_) throw ProgramEnd{0, {}};
  }
  // Shows the model now.
  void presentNow();

  Random& random() { return random_; }
  Clock& clock() { return clock_; }
  const ScreenModel& screen() const { return screen_; }

 private:
  // Mode-13 glyphs paint their 8 x 8 cell into the frame.
  static constexpr int kGlyphPixels = 8;

  // Stops the run with a console error report.
  [[noreturn]] void illegalFunctionCall();
  // Shows the model now if the display is due for a frame.
  void presentIfDue();
  void keyPressed(Key key) override;
  void breakPressed() override { breakPending_ = true; }
  void closeRequested() override { closePending_ = true; }

  void resetScreen(int mode, int cols, int rows);
  void putGlyph(uint8_t glyph);
  // Writes a drawable glyph at the cursor and moves the cursor on.
  void placeGlyph(uint8_t glyph, uint8_t attr);
  void lineEnd();
  void scrollWindow();
  void paintCell(int row, int col);
  void fillRow(int row);
  void pumpEvents(std::optional<Clock::Duration> timeout);
  void service();
  [[noreturn]] void doBreak();
  void endIfBreakIgnored();
  uint8_t currentAttribute() const;

  Display& display_;
  Clock& clock_;
  Random random_;
  ScreenModel screen_;

  int windowTop_ = 1;
  int windowBottom_ = 25;
  bool windowSet_ = false;
  bool wrapPending_ = false;
  int foreground_ = 7;
  int background_ = 0;

  std::deque<Key> keyQueue_;
  bool breakPending_ = false;
  bool closePending_ = false;
  bool checksBreak_ = false;

  int serviceCountdown_ = kServiceInterval;
  static constexpr int kServiceInterval = 1024;
  Clock::Duration lastPresent_{};
  // The retrace a wait last returned in, counted from the clock's start.
  long long lastRetrace_ = -1;
  std::optional<long long> passLimit_;
  long long passes_ = 0;
};

}  // namespace pc
