// The browser back-end: the screen painted into the page's canvas through
// console/render, keys from the canvas's keyboard events. Built with
// emscripten only; the page gives the module its canvas.
#pragma once

#include <cstdint>
#include <vector>

#include "console/display.h"
#include "console/frame_blend.h"
#include "console/pixel_picture.h"

namespace pc::web {

class CanvasDisplay final : public BackEnd {
 public:
  // `flicker`: flare frames painted as they come, not blended.
  explicit CanvasDisplay(bool flicker = false);
  ~CanvasDisplay() override;
  CanvasDisplay(const CanvasDisplay&) = delete;
  CanvasDisplay& operator=(const CanvasDisplay&) = delete;

  void present(const ScreenModel& screen) override;
  void waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) override;
  void finish(const ScreenModel& screen) override;
  void showKeyList(const KeyList* keys) override;

 private:
  // Paints rows [first, end) of `pixels` (the picture's or the blend's), or
  // all of it with the key list over it while that is shown.
  void paint(const std::vector<uint32_t>& pixels, int first, int end);
  // Puts the screen on the canvas at the browser's next turn.
  void show(const ScreenModel& screen);
  // Gives the browser a turn if it had none for `intervalMs`.
  void giveTurn(double intervalMs);
  // Hands every key press the page has queued to the sink; true when there
  // was one that meant something.
  bool deliver(InputSink& sink);
  // Paints the blend of the flare frames presented since the last turn.
  void paintBlend();

  bool flicker_ = false;
  PixelPicture picture_;
  FrameBlend blend_;
  bool blendPending_ = false;
  const KeyList* keyList_ = nullptr;
  std::vector<uint32_t> overlaid_;
  // What was painted last (the picture's pixels or the blend's), for the
  // key list to go over.
  const std::vector<uint32_t>* lastPainted_ = nullptr;
  double lastYield_ = 0;
};

// True when the module runs in a page that gave it a canvas (not in node).
bool canvasAvailable();

}  // namespace pc::web
