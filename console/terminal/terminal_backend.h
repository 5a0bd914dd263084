// The terminal Display itself: ties the tty session, the picture builder,
// the frame encoder and the input decoder together. Made through
// makeTerminalDisplay; declared here for measuring in benchmarks.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>

#include "console/display.h"
#include "console/terminal/frame_encoder.h"
#include "console/terminal/input_decoder.h"
#include "console/terminal/picture.h"

namespace pc {

class TerminalDisplay final : public Display {
 public:
  // The tty session must have been entered.
  explicit TerminalDisplay(ColourMode colours);
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  void present(const ScreenModel& screen) override;
  void waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) override;
  void finish(const ScreenModel& screen) override;

  long long bytesWritten() const { return bytesWritten_; }
  long long cellsWritten() const { return encoder_.cellsWritten(); }

 private:
  // Keys typed while the display waits for a larger terminal.
  struct HeldInput final : InputSink {
    std::deque<Key> keys;
    bool breakPressed_ = false;
    bool closed = false;
    void keyPressed(Key key) override { keys.push_back(key); }
    void breakPressed() override { breakPressed_ = true; }
    void closeRequested() override { closed = true; }
  };

  TermSize querySize() const;
  // Takes note of resizes and resumes; true when the screen needs drawing.
  bool takeSignals();
  // Sends what is waiting, waiting at most `waitMs` for a slow terminal;
  // true when nothing is left.
  bool flush(int waitMs);
  void draw(const ScreenModel& screen);
  void waitForSize(const ScreenModel& screen, TermSize needed);
  // Reads what the terminal sent; false at its end.
  bool readInput(InputSink& sink);

  PictureBuilder builder_;
  FrameEncoder encoder_;
  InputDecoder decoder_;
  Picture picture_;
  std::string out_;
  size_t sent_ = 0;
  long long bytesWritten_ = 0;
  HeldInput held_;
  // The last screen that could not be drawn because the terminal was still
  // busy with earlier frames; drawn once it has caught up.
  std::optional<ScreenModel> deferred_;
  bool closed_ = false;
  bool outputDead_ = false;
  bool finishing_ = false;
};

}  // namespace pc
