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

CanvasDisplay::CanvasDisplay() {
  web_canvas::listen();
  lastYield_ = emscripten_get_now();
}

CanvasDisplay::~CanvasDisplay() {
  web_canvas::unlisten();
}

void CanvasDisplay::present(const ScreenModel& screen) {
  const RowSpan rows = picture_.update(screen);
  if (rows.empty()) return;
  web_canvas::paint(picture_.pixels().data(), picture_.width(), picture_.height(), rows.first,
                    rows.end, rgba_);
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
    web_canvas::yieldToBrowser();
  } else {
    std::optional<double> ms;
    if (timeout) ms = std::chrono::duration<double, std::milli>(*timeout).count();
    web_canvas::waitForKeyPress(ms);
  }
  lastYield_ = emscripten_get_now();
  deliver(sink);
}

}  // namespace pc::web
