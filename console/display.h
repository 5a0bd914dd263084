// The Display interface: how a back-end shows the screen model and hands
// input back. The Console calls it; a Display never calls a program.
#pragma once

#include <chrono>
#include <optional>

#include "console/keys.h"
#include "console/screen.h"

namespace pc {

// Where a Display delivers what the user did.
class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void keyPressed(Key key) = 0;
  // Ctrl+Break (Ctrl+C in a terminal or window).
  virtual void breakPressed() = 0;
  // The window was closed or the terminal went away: the run ends at once.
  virtual void closeRequested() = 0;
};

class Display {
 public:
  virtual ~Display() = default;
  // Shows the model. A back-end keeps its own copy of the last frame it
  // presented and sends only what changed.
  virtual void present(const ScreenModel& screen) = 0;
  // Delivers pending input to the sink. With a timeout, returns once input
  // arrived or the time ran out (zero: never blocks); without one, sleeps
  // until input arrives. Must not spin.
  virtual void waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) = 0;
  // Called once when the run is over, before the Display is destroyed, so a
  // back-end can leave the last picture visible.
  virtual void finish(const ScreenModel& screen) { present(screen); }
};

}  // namespace pc
