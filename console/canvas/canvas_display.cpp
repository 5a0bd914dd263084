#include "console/canvas/canvas_display.h"

#include <emscripten.h>

#include "console/canvas/browser_keys.h"
#include "platform/web_canvas/canvas.h"

namespace pc::web {

namespace {

// The browser paints the canvas, and dispatches the keys typed meanwhile,
// only in a turn of its own. A program that presents gives it one at least
// this often: the turn is part of presenting, so the keys that come in it
// come while the display presents, and are kept for the program's reads
// (console/type_ahead.h) however slowly the page computes.
constexpr double kPresentTurnMs = 15;
// A program that computes without presenting (nothing new to see) still
// gives the browser a turn this often, so the page stays alive; keys that
// come then came while the program computed, as on the PC.
constexpr double kComputeTurnMs = 100;

}  // namespace

bool canvasAvailable() {
  return web_canvas::available();
}

CanvasDisplay::CanvasDisplay(bool flicker) : flicker_(flicker) {
  web_canvas::listen();
  // The first present gives the browser its turn at once, so the first
  // picture is shown at the next frame, before the program goes on.
  lastYield_ = emscripten_get_now() - kPresentTurnMs;
}

CanvasDisplay::~CanvasDisplay() {
  web_canvas::unlisten();
}

// The browser shows the canvas only when it has its turn, so a flare's
// frames are blended as the window blends them, and the blend is painted
// just before the browser gets the turn: a flare that is black every other
// frame then shows steady instead of beating against the display.
void CanvasDisplay::present(const ScreenModel& screen) {
  show(screen);
  giveTurn(kPresentTurnMs);
}

void CanvasDisplay::show(const ScreenModel& screen) {
  const RowSpan rows = picture_.update(screen);
  if (!flicker_ && screen.mode == 13 && screen.framePainted) {
    // A frame presented again is no new frame.
    if (blend_.add(picture_.pixels())) blendPending_ = true;
    return;
  }
  if (blendPending_) {
    blend_.reset();
    blendPending_ = false;
    paint(picture_.pixels(), 0, picture_.height());
    return;
  }
  if (rows.empty()) return;
  paint(picture_.pixels(), rows.first, rows.end);
}

void CanvasDisplay::giveTurn(double intervalMs) {
  if (emscripten_get_now() - lastYield_ < intervalMs) return;
  paintBlend();
  web_canvas::yieldToBrowser();
  lastYield_ = emscripten_get_now();
}

void CanvasDisplay::paint(const std::vector<uint32_t>& pixels, int first, int end) {
  lastPainted_ = &pixels;
  if (!keyList_) {
    web_canvas::paint(pixels.data(), picture_.width(), picture_.height(), first, end);
    return;
  }
  int width = 0, height = 0;
  drawKeyListOver(*keyList_, pixels.data(), picture_.width(), picture_.height(), overlaid_, width,
                  height);
  web_canvas::paint(overlaid_.data(), width, height, 0, height);
}

void CanvasDisplay::showKeyList(const KeyList* keys) {
  keyList_ = keys;
  const std::vector<uint32_t>& pixels =
      lastPainted_ && lastPainted_->size() == picture_.pixels().size() ? *lastPainted_
                                                                       : picture_.pixels();
  if (!pixels.empty()) paint(pixels, 0, picture_.height());
}

void CanvasDisplay::paintBlend() {
  if (!blendPending_) return;
  blendPending_ = false;
  const std::vector<uint32_t>& pixels = blend_.take();
  if (pixels.size() != picture_.pixels().size()) return;
  paint(pixels, 0, picture_.height());
}

void CanvasDisplay::finish(const ScreenModel& screen) {
  show(screen);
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
    giveTurn(kComputeTurnMs);
  } else {
    paintBlend();
    std::optional<double> ms;
    if (timeout) ms = std::chrono::duration<double, std::milli>(*timeout).count();
    web_canvas::waitForKeyPress(ms);
    lastYield_ = emscripten_get_now();
  }
  deliver(sink);
}

}  // namespace pc::web
