// The window back-end in the screen saver's role: the picture goes into a
// window the screen saver (or the user, with --root or --window-id) gives,
// at that window's size and following it, and the user's input is the
// screen saver's, not the program's.
#include "console/window/sdl_display.h"
#include "platform/sdl_video/foreign_window.h"

namespace pc::window {

bool SdlDisplay::adoptSaverWindow(const SaverWindow& saver, std::string& error) {
  window_ = sdl_video::adoptWindow(saver.window, error);
  if (!window_) return false;
  events_ = sdl_video::EventWait(window_);
  renderer_ = sdl_video::adoptedWindowRenderer(window_, error);
  if (!renderer_) return false;
  // Nobody watches a screen saver closely: a steady rate lower than the
  // display's keeps the machine idle (a flare's frames in between are
  // blended in).
  constexpr int kSaverDrawsPerSecond = 15;
  pace_.setRate(kSaverDrawsPerSecond);
  compose();
  SDL_RenderPresent(renderer_);
  return true;
}

bool SdlDisplay::saverSignalled(InputSink& sink) {
  if (saver_->endRaised && *saver_->endRaised) {
    sink.closeRequested();
    return true;
  }
  if (saver_->breakRaised && *saver_->breakRaised) {
    sink.breakPressed();
    saver_->breakRaised = nullptr;  // one break is enough
    return true;
  }
  return false;
}

bool SdlDisplay::takes(Action::Kind kind) const {
  if (!saver_) return true;
  return kind != Action::Kind::Key && kind != Action::Kind::Break &&
         kind != Action::Kind::ToggleFullscreen;
}

}  // namespace pc::window
