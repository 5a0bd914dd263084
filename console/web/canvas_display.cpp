#include "console/web/canvas_display.h"

#include <emscripten.h>

#include "console/web/browser_keys.h"
#include "web_canvas/canvas.h"

namespace pc::web {

namespace {

// A busy program gives the browser a turn at least this often, so that the
// page keeps painting and takes the keys.
constexpr double kYieldIntervalMs = 15;

}  // namespace

bool canvasAvailable() {
  return web_canvas::available();
}

CanvasDisplay::CanvasDisplay(bool flicker) : flicker_(flicker) {
  web_canvas::listen();
  lastYield_ = emscripten_get_now();
}

CanvasDisplay::~CanvasDisplay() {
  web_canvas::unlisten();
}

// The browser shows the canvas only when it has its turn, so a flare's
// frames are blended as the window blends them, and the blend is painted
// just before the browser gets the turn: a flare that is black every other
// frame then shows steady instead of beating against the display.
void CanvasDisplay::present(const ScreenModel& screen) {
  const RowSpan rows = picture_.update(screen);
  if (!flicker_ && screen.mode == 13 && screen.framePainted) {
    // A frame presented again is no new frame.
    if (blend_.add(picture_.pixels())) blendPending_ = true;
    return;
  }
  if (blendPending_) {
    blend_.reset();
    blendPending_ = false;
    web_canvas::paint(picture_.pixels().data(), picture_.width(), picture_.height(), 0,
                      picture_.height());
    return;
  }
  if (rows.empty()) return;
  web_canvas::paint(picture_.pixels().data(), picture_.width(), picture_.height(), rows.first,
                    rows.end);
}

void CanvasDisplay::paintBlend() {
  if (!blendPending_) return;
  blendPending_ = false;
  const std::vector<uint32_t>& pixels = blend_.take();
  if (pixels.size() != picture_.pixels().size()) return;
  web_canvas::paint(pixels.data(), picture_.width(), picture_.height(), 0, picture_.height());
}

void CanvasDisplay::finish(const ScreenModel& screen) {
  present(screen);
  paintBlend();
}

bool CanvasDisplay::deliver(InputSink& sink) {
  bool any = false;
  while (const auto press = web_canvas::nextKeyPress()) {
    const auto action = translateBrowserKey({.name = press->name,
                                             .character = press->character,
                                             .ctrl = press->ctrl,
                                             .alt = press->alt,
                                             .meta = press->meta});
    if (!action) continue;
    any = true;
    if (action->kind == BrowserAction::Kind::Break) {
      sink.breakPressed();
    } else {
      sink.keyPressed(action->key);
    }
  }
  return any;
}

void CanvasDisplay::waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) {
  if (deliver(sink)) return;
  if (timeout && *timeout <= std::chrono::nanoseconds::zero()) {
    if (emscripten_get_now() - lastYield_ < kYieldIntervalMs) return;
    paintBlend();
    web_canvas::yieldToBrowser();
  } else {
    paintBlend();
    std::optional<double> ms;
    if (timeout) ms = std::chrono::duration<double, std::milli>(*timeout).count();
    web_canvas::waitForKeyPress(ms);
  }
  lastYield_ = emscripten_get_now();
  deliver(sink);
}

}  // namespace pc::web
