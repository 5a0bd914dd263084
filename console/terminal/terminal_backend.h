// The terminal Display itself: ties the tty session, the picture builder,
// the frame encoder and the input decoder together. Made through
// makeTerminalDisplay; declared here for measuring in benchmarks.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "console/display.h"
#include "console/terminal/cell_picture.h"
#include "console/terminal/frame_encoder.h"
#include "console/terminal/input_decoder.h"
#include "console/terminal/terminfo.h"

namespace pc {

class TerminalDisplay final : public BackEnd {
 public:
  // The tty session must have been entered.
  // `flicker`: painted frames as they are, not blended.
  explicit TerminalDisplay(ColourMode colours, bool narrow = false, bool flicker = false);
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  void present(const ScreenModel& screen) override;
  void waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) override;
  void finish(const ScreenModel& screen) override;
  void setHint(const std::string& hint) override;
  void showKeyList(const KeyList* keys) override;
  // The program's name for the terminal's title ("NAME - hint"), and the
  // terminal's codes for a title; none: no title is set.
  void setTitle(const std::string& program, TitleCodes codes);

  long long bytesWritten() const { return bytesWritten_; }
  long long cellsWritten() const { return encoder_.cellsWritten(); }

 private:
  TermSize querySize() const;
  // Takes note of resizes and resumes; true when the screen needs drawing.
  bool takeSignals();
  // Sends what is waiting, waiting at most `waitMs` for a slow terminal;
  // true when nothing is left.
  bool flush(int waitMs);
  void draw(const ScreenModel& screen);
  // Sends the built picture, with the key list over it while it is shown.
  void encodePicture();
  // While the terminal is too small for the screen, the program waits here,
  // in the event path, until it is large enough or the user stops it (the
  // break, a hang-up), which is reported to the sink.
  void waitForSize(InputSink& sink);
  // Reads what the terminal sent; false at its end.
  bool readInput(InputSink& sink);

  PictureBuilder builder_;
  FrameEncoder encoder_;
  InputDecoder decoder_;
  CellPicture picture_;
  std::string out_;
  size_t sent_ = 0;
  long long bytesWritten_ = 0;
  // The screen that waits for a larger terminal, and the size it needs.
  std::optional<ScreenModel> tooLarge_;
  TermSize needed_;
  // Whether the picture is what the terminal shows (not the notice), so it
  // may be left in the normal screen at the end.
  bool pictureShown_ = false;
  // The last screen that could not be drawn because the terminal was still
  // busy with earlier frames; drawn once it has caught up.
  std::optional<ScreenModel> deferred_;
  bool closed_ = false;
  bool outputDead_ = false;
  bool finishing_ = false;
  bool narrow_ = false;  // the 40-column grid narrow at any width
  const KeyList* keyList_ = nullptr;
  CellPicture overlaid_;  // the picture with the key list over it
  std::string program_;
  TitleCodes titleCodes_;
};

}  // namespace pc
