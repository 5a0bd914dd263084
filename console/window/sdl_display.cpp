#include "console/window/sdl_display.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

#include "console/font.h"
#include "console/window/events.h"
#include "platform/sdl_video/display_pace.h"
#include "platform/sdl_video/foreign_window.h"
#include "platform/sdl_video/renderer.h"
#include "platform/sdl_video/video_driver.h"
#include "platform/sdl_video/window_manager.h"

namespace pc::window {

namespace {

// A window nobody can see (minimised, hidden) is not drawn; a busy program
// that gives the display its turn is then held this long, waking at once
// for an event, so that it does not compute for nobody flat out.
constexpr int kUnseenWaitMs = 200;

// The processor time this thread has used, and how often it went to sleep
// of its own accord (being pushed aside by other programs is no sleep).
ThreadUsage threadUsage() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  const auto seconds = [](timeval t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return ThreadUsage{seconds(u.ru_utime) + seconds(u.ru_stime), u.ru_nvcsw};
}

}  // namespace

std::unique_ptr<SdlDisplay> SdlDisplay::open(const WindowOptions& options, std::string& error) {
  std::unique_ptr<SdlDisplay> d(new SdlDisplay);
  d->flicker_ = options.flicker;
  d->saver_ = options.saver;
  sdl_video::preferVisibleVideoDrivers();
  // SDL keeps a screen saver from starting while its video runs; a screen
  // saver's own program must not hold it off.
  if (d->saver_) SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Sharp pixels, and presenting never waits for the monitor.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // The software renderer shows its picture through the window's own
  // surface; left to itself SDL backs that with OpenGL, which without a
  // graphics card is drawn by the processor again, over many threads.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = sdl_video::explainNoWindow(false, SDL_GetError());
    return nullptr;
  }
  d->videoStarted_ = true;
  if (sdl_video::onInvisibleVideoDriver()) {
    error = sdl_video::explainNoWindow(false, "no graphical display");
    return nullptr;
  }
  if (d->saver_) return d->adoptSaverWindow(*d->saver_, error) ? std::move(d) : nullptr;

  std::string notice;
  const sdl_video::WindowSize size =
      sdl_video::openingSize(options.scale, {kBaseSize.w, kBaseSize.h}, notice);
  if (!notice.empty()) std::fprintf(stderr, "%s: %s\n", options.title.c_str(), notice.c_str());
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  d->title_ = options.title;
  const auto create = [&](Uint32 extra) {
    return SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            size.w, size.h, flags | extra);
  };
  // The window opens hidden and is shown once its renderer is chosen: SDL
  // makes the window anew for a renderer of another kind (OpenGL, then the
  // software one where OpenGL has no graphics card), and a window shown at
  // once would appear, vanish and appear again as another window. Asked for
  // full screen, the hidden window also tells whether a window manager will
  // give it full screen; where none will, it is moved over the screen as
  // Alt+Enter does.
  d->window_ = create(SDL_WINDOW_HIDDEN);
  if (d->window_ && options.fullscreen && sdl_video::windowManaged(d->window_)) {
    SDL_DestroyWindow(d->window_);
    d->window_ = create(SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_HIDDEN);
  }
  if (!d->window_) {
    error = sdl_video::explainNoWindow(true, SDL_GetError());
    return nullptr;
  }
  SDL_SetWindowMinimumSize(d->window_, kBaseSize.w / 2, kBaseSize.h / 2);
  d->events_ = sdl_video::EventWait(d->window_);
  d->pace_.setRate(sdl_video::refreshRate(d->window_));
  d->renderer_ = sdl_video::createRenderer(d->window_, 0);
  if (!d->renderer_) {
    error = sdl_video::explainNoWindow(true, SDL_GetError());
    return nullptr;
  }
  if (options.fullscreen) {
    // Nothing to do where the window manager gave full screen already.
    d->setFullscreen(true);
    SDL_ShowCursor(SDL_DISABLE);
  }
  SDL_ShowWindow(d->window_);
  SDL_StartTextInput();
  d->compose();
  SDL_RenderPresent(d->renderer_);
  return d;
}

SdlDisplay::~SdlDisplay() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (hint_) SDL_DestroyTexture(hint_);
  if (overlay_) SDL_DestroyTexture(overlay_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_ && saver_) sdl_video::releaseWindow(window_);
  if (window_ && !saver_) SDL_DestroyWindow(window_);
  if (videoStarted_) {
    SDL_ShowCursor(SDL_ENABLE);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

bool SdlDisplay::fullscreen() const {
  return coveringScreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Full screen is the window manager's to give. Where there is none (an X
// server alone) nobody acts on the request while SDL believes the window
// covers the screen, so the picture is drawn for the screen's size into the
// old window, cropped, and stays so after leaving. There the window itself is
// moved over the whole screen, and put back where and as large as it was.
void SdlDisplay::setFullscreen(bool on) {
  if (on == fullscreen()) return;
  if (on) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect screen{};
    if (!sdl_video::windowManaged(window_) &&
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) == 0) {
      coveringScreen_ = true;
      SDL_SetWindowPosition(window_, screen.x, screen.y);
      SDL_SetWindowSize(window_, screen.w, screen.h);
      SDL_RaiseWindow(window_);
    } else {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
  } else if (coveringScreen_) {
    coveringScreen_ = false;
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
  }
  SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
  // The letterbox is worked out again from the renderer's real output size
  // at the next draw; the bars and the picture are all drawn anew.
  redrawPending_ = true;
}

void SdlDisplay::setHint(const std::string& hint) {
  // A screen saver's window keeps its owner's title, and has no player.
  if (saver_) return;
  // The title holds it always: "tarnhollow - F1: keys".
  SDL_SetWindowTitle(window_, (hint.empty() ? title_ : title_ + " - " + hint).c_str());
  hintText_ = hint;
  if (hint_) SDL_DestroyTexture(hint_);
  hint_ = nullptr;
  hintSize_ = {};
  if (hint.empty()) return;
  // Grey on black, in the 8 x 16 glyphs at their own size.
  constexpr int kGlyphHeight = 16;
  const int width = static_cast<int>(hint.size()) * 8;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * kGlyphHeight, 0xFF000000);
  for (size_t i = 0; i < hint.size(); ++i) {
    const auto& glyph = kFont8x16[static_cast<unsigned char>(hint[i])];
    for (int y = 0; y < kGlyphHeight; ++y)
      for (int x = 0; x < 8; ++x)
        if (glyph[static_cast<size_t>(y)] & (0x80 >> x))
          pixels[static_cast<size_t>(y) * width + i * 8 + x] = 0xFF808080;
  }
  hint_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width,
                            kGlyphHeight);
  if (!hint_) return;
  SDL_UpdateTexture(hint_, nullptr, pixels.data(), width * static_cast<int>(sizeof(uint32_t)));
  hintSize_ = {width, kGlyphHeight};
  redrawPending_ = true;
}

bool SdlDisplay::makeTexture(int width, int height) {
  if (texture_ && textureSize_ == Size{width, height}) return false;
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               width, height);
  textureSize_ = texture_ ? Size{width, height} : Size{};
  return true;
}

// The card forgot the textures' contents: the whole picture is sent again,
// and the hint made anew.
void SdlDisplay::reloadTextures() {
  markChanged(RowSpan{0, picture_.height()});
  if (keyList_) refreshOverlay();
  setHint(std::string(hintText_));
}

void SdlDisplay::markChanged(RowSpan rows) {
  if (rows.empty()) return;
  if (notUploaded_.empty()) {
    notUploaded_ = rows;
  } else {
    notUploaded_.first = std::min(notUploaded_.first, rows.first);
    notUploaded_.end = std::max(notUploaded_.end, rows.end);
  }
  redrawPending_ = true;
}

void SdlDisplay::upload() {
  const RowSpan rows = notUploaded_;
  notUploaded_ = {};
  const std::vector<uint32_t>* pixels = &picture_.pixels();
  if (blendPending_) {
    blendPending_ = false;
    pixels = &blend_.take();
  }
  if (!texture_ || rows.empty() || pixels->size() != picture_.pixels().size()) return;
  const int width = picture_.width();
  const SDL_Rect area{0, rows.first, width, rows.end - rows.first};
  SDL_UpdateTexture(texture_, &area, pixels->data() + static_cast<size_t>(rows.first) * width,
                    width * static_cast<int>(sizeof(uint32_t)));
  lastSent_ = pixels;
  if (keyList_) refreshOverlay();
}

void SdlDisplay::refreshOverlay() {
  const std::vector<uint32_t>& from =
      lastSent_ && lastSent_->size() == picture_.pixels().size() ? *lastSent_ : picture_.pixels();
  if (from.empty() || !keyList_) return;
  Size size;
  drawKeyListOver(*keyList_, from.data(), picture_.width(), picture_.height(), overlaid_, size.w,
                  size.h);
  if (!overlay_ || !(overlaySize_ == size)) {
    if (overlay_) SDL_DestroyTexture(overlay_);
    overlay_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 size.w, size.h);
    overlaySize_ = overlay_ ? size : Size{};
  }
  if (overlay_)
    SDL_UpdateTexture(overlay_, nullptr, overlaid_.data(),
                      size.w * static_cast<int>(sizeof(uint32_t)));
}

void SdlDisplay::showKeyList(const KeyList* keys) {
  keyList_ = keys;
  if (keyList_) refreshOverlay();
  redrawPending_ = true;
  draw();
}

void SdlDisplay::present(const ScreenModel& screen) {
  RowSpan changed = picture_.update(screen);
  const bool newTexture = makeTexture(picture_.width(), picture_.height());
  if (newTexture) changed = {0, picture_.height()};
  if (!flicker_ && screen.mode == 13 && screen.framePainted) {
    // A frame presented again is no new frame: nothing to draw.
    if (blend_.add(picture_.pixels())) {
      blendPending_ = true;
      changed = {0, picture_.height()};
    } else if (!newTexture) {
      changed = {};
    }
  } else if (blendPending_) {
    blend_.reset();
    blendPending_ = false;
    changed = {0, picture_.height()};
  }
  markChanged(changed);
  drawIfDue();
}

void SdlDisplay::finish(const ScreenModel& screen) {
  present(screen);
  if (redrawPending_) draw();
  if (keepLastScreen_ && !closedByUser_ && !saver_) waitForDismissal();
}

void SdlDisplay::waitForDismissal() {
  SDL_SetWindowTitle(window_,
                     (title_ + " - ended: press a key or click to close the window").c_str());
  // What was typed before the end was meant for the program, not for this.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
  SDL_Event event;
  while (events_.next(event, -1)) {
    if (event.type == SDL_MOUSEBUTTONDOWN) return awaitRelease(SDL_MOUSEBUTTONUP);
    for (const Action& a : translateEvent(event)) {
      switch (a.kind) {
        case Action::Kind::Key:
        case Action::Kind::Break:
          return awaitRelease(SDL_KEYUP);
        case Action::Kind::Close:
          return;
        case Action::Kind::ToggleFullscreen:
          setFullscreen(!fullscreen());
          break;
        case Action::Kind::Redraw:
          break;
        case Action::Kind::ReloadTexture:
          reloadTextures();
          break;
      }
    }
    draw();
  }
}

// The window closes once the key or the button that closes it is let go:
// its release then goes to no window that is gone (the X input method
// hands key events back to the window they came from).
void SdlDisplay::awaitRelease(Uint32 releaseType) {
  SDL_Event event;
  const Uint64 until = SDL_GetTicks64() + 500;
  while (SDL_GetTicks64() < until) {
    if (!events_.next(event, static_cast<int>(until - SDL_GetTicks64()))) break;
    if (event.type == releaseType) break;
  }
  SDL_StopTextInput();
  SDL_PumpEvents();
}

void SdlDisplay::compose() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (!texture_) {
    SDL_RenderClear(renderer_);
    return;
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const Rect r = letterbox(Size{w, h});
  // Only the bars are blackened: the picture covers the rest.
  const SDL_Rect bars[] = {{0, 0, r.x, h},
                           {r.x + r.w, 0, w - r.x - r.w, h},
                           {r.x, 0, r.w, r.y},
                           {r.x, r.y + r.h, r.w, h - r.y - r.h}};
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
  const SDL_Rect target{r.x, r.y, r.w, r.h};
  SDL_RenderCopy(renderer_, keyList_ && overlay_ ? overlay_ : texture_, nullptr, &target);
  // The hint goes in the bar under the picture, where it is tall enough.
  const int below = h - r.y - r.h;
  if (hint_ && below >= hintSize_.h && r.w >= hintSize_.w) {
    const SDL_Rect place{r.x, r.y + r.h + (below - hintSize_.h) / 2, hintSize_.w, hintSize_.h};
    SDL_RenderCopy(renderer_, hint_, nullptr, &place);
  }
}

// Nothing is drawn into a window nobody sees, nor more often than the
// display refreshes. Where drawing is cheap (a graphics card) the picture
// is shown at the first present of each refresh. Where it is slow (a software renderer, a remote
// display) a program that runs flat out would lose its speed to the window, so the picture is then
// shown less often: drawing may take six hundredths of the time the program computes, plus any time
// it spent asleep (waiting for the retrace), which drawing costs it nothing.
void SdlDisplay::drawIfDue() {
  if (!redrawPending_ || !sdl_video::windowSeen(window_)) return;
  if (pace_.ticksUntilDue(SDL_GetPerformanceCounter()) > 0) return;
  constexpr double kShareOfTime = 0.06;
  // However slow drawing is, the picture moves at least this often.
  constexpr double kLongestWait = 0.1;
  const double wall = static_cast<double>(SDL_GetPerformanceCounter() - lastDraw_) /
                      static_cast<double>(SDL_GetPerformanceFrequency());
  const ThreadUsage now = threadUsage();
  const double asleep = now.sleeps == lastDrawUsage_.sleeps
                            ? 0.0
                            : std::max(0.0, wall - (now.cpuSeconds - lastDrawUsage_.cpuSeconds));
  if (wall < kLongestWait && kShareOfTime * wall + asleep < drawSeconds_) return;
  draw();
}

void SdlDisplay::draw() {
  const Uint64 start = SDL_GetPerformanceCounter();
  pace_.drawn(start);
  redrawPending_ = false;
  upload();
  compose();
  SDL_RenderPresent(renderer_);
  lastDraw_ = SDL_GetPerformanceCounter();
  lastDrawUsage_ = threadUsage();
  const double seconds =
      static_cast<double>(lastDraw_ - start) / static_cast<double>(SDL_GetPerformanceFrequency());
  // The first draws set the renderer up and say nothing about the others.
  if (++draws_ > 2) drawSeconds_ = 0.75 * drawSeconds_ + 0.25 * seconds;
}

std::vector<uint32_t> SdlDisplay::capture(Size& size) {
  upload();
  compose();
  SDL_GetRendererOutputSize(renderer_, &size.w, &size.h);
  std::vector<uint32_t> pixels(static_cast<size_t>(size.w) * static_cast<size_t>(size.h));
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                           size.w * static_cast<int>(sizeof(uint32_t))) != 0)
    pixels.clear();
  SDL_RenderPresent(renderer_);
  return pixels;
}

bool SdlDisplay::handle(const SDL_Event& event, InputSink& sink) {
  bool delivered = false;
  for (const Action& a : translateEvent(event)) {
    if (!takes(a.kind)) continue;
    switch (a.kind) {
      case Action::Kind::Key:
        sink.keyPressed(a.key);
        delivered = true;
        break;
      case Action::Kind::Break:
        sink.breakPressed();
        delivered = true;
        break;
      case Action::Kind::Close:
        closedByUser_ = true;
        sink.closeRequested();
        delivered = true;
        break;
      case Action::Kind::ToggleFullscreen:
        setFullscreen(!fullscreen());
        break;
      case Action::Kind::Redraw:
        redrawPending_ = true;
        break;
      case Action::Kind::ReloadTexture:
        reloadTextures();
        break;
    }
  }
  return delivered;
}

void SdlDisplay::waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) {
  if (saver_ && saverSignalled(sink)) return;
  SDL_Event event;
  bool delivered = false;
  const auto drain = [&] {
    while (SDL_PollEvent(&event)) delivered |= handle(event, sink);
  };
  drain();
  if (timeout && timeout->count() <= 0) {
    if (!delivered && !sdl_video::windowSeen(window_)) {
      if (events_.next(event, kUnseenWaitMs)) {
        handle(event, sink);
        drain();
      }
      return;
    }
    drawIfDue();
    return;
  }
  const Uint64 start = SDL_GetTicks64();
  const Uint64 limit =
      timeout ? static_cast<Uint64>(std::chrono::ceil<std::chrono::milliseconds>(*timeout).count())
              : 0;
  // Events that mean nothing to the program (the mouse moving) do not end
  // the wait; it sleeps in SDL until something comes.
  while (!delivered) {
    int waitMs = -1;
    if (timeout) {
      const Uint64 spent = SDL_GetTicks64() - start;
      if (spent >= limit) return;
      waitMs = static_cast<int>(limit - spent);
    }
    // Whatever the program waits for, the user sees its latest picture, at
    // the display's next refresh.
    bool wakeToDraw = false;
    if (redrawPending_ && sdl_video::windowSeen(window_)) {
      const int due = pace_.millisUntilDue(SDL_GetPerformanceCounter());
      if (due == 0) {
        draw();
        continue;
      }
      if (waitMs < 0 || due < waitMs) waitMs = due, wakeToDraw = true;
    }
    if (!events_.next(event, waitMs)) {
      if (wakeToDraw) continue;
      return;
    }
    delivered |= handle(event, sink);
    drain();
  }
  drawIfDue();
}

}  // namespace pc::window
