// The SDL2 window of winglow's frame, as the module winglow-window.so.
#include "winglow/window.h"

#include <SDL2/SDL.h>

#include <deque>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/sdl_video/display_pace.h"
#include "platform/sdl_video/foreign_window.h"
#include "platform/sdl_video/renderer.h"
#include "platform/sdl_video/video_driver.h"
#include "winglow/rows.h"

namespace winglow {

namespace {

// A screen saver's window is drawn at a steady, lower rate than a display
// refreshes, which keeps the machine idle (the flare's motion follows the
// timer either way).
constexpr int kSaverDrawsPerSecond = 15;

// The SDL formats of kPixelLayouts, place by place.
constexpr Uint32 kFormats[] = {
    SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_BGR24,  SDL_PIXELFORMAT_RGB24,
    SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_BGR565, SDL_PIXELFORMAT_RGB555, SDL_PIXELFORMAT_BGR555};
static_assert(std::size(kFormats) == std::size(kPixelLayouts));

int LayoutOf(int bitCount, Uint32 r, Uint32 g, Uint32 b) {
  for (int i = 0; i < static_cast<int>(std::size(kPixelLayouts)); ++i) {
    const PixelLayout& l = kPixelLayouts[i];
    if (l.bitCount == bitCount && l.redMask == r && l.greenMask == g && l.blueMask == b) return i;
  }
  return -1;
}

void HideCursor() {
  SDL_ShowCursor(SDL_DISABLE);
}

class SdlScreenWindow final : public ScreenWindow {
 public:
  // False, with the reason in `failure`, when the window cannot be had; the
  // destructor gives back whatever was acquired.
  bool open(const WindowRequest& request, std::string& failure, std::string& notice);
  // The screen saver's role: SDL's hold on the window given.
  bool adopt(const WindowRequest& request, std::string& failure);
  ~SdlScreenWindow() override;

  int layout() const override { return layout_; }
  bool pumpEvents() override;
  bool active() const override { return active_; }
  bool lock(uint8_t*& rows, int& pitch) override;
  void present() override;
  bool takeKey(WindowKey& key) override;
  // A screen saver's window keeps its owner's title.
  void setTitle(const std::string& title) override {
    if (!saver_) SDL_SetWindowTitle(window_, title.c_str());
  }
  void showOverlay(const uint32_t* pixels, int width, int height) override;

  // The message table, for one event taken by the pump: false when the
  // event ends the run.
  bool ScreenWindowProc(const SDL_Event& event);

 private:
  bool createTexture(int wanted);
  void paceDraw();

  int width_ = 0, height_ = 0;
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;  // every frame is written here
  Uint32 textureFormat_ = SDL_PIXELFORMAT_UNKNOWN;
  bool textureLost_ = false;
  int layout_ = -1;
  bool active_ = false;
  bool screenSaverWasEnabled_ = false;
  bool screenSaverOff_ = false;
  bool saver_ = false;
  bool vsync_ = false;        // presenting waits for the display's refresh
  sdl_video::DrawPace pace_;  // without vsync: at the display's refresh rate
  std::deque<WindowKey> keys_;
  SDL_Texture* overlay_ = nullptr;  // shown in place of the frame while set
  bool overlayShown_ = false;
  int overlayWidth_ = 0, overlayHeight_ = 0;
};

bool SdlScreenWindow::takeKey(WindowKey& key) {
  if (keys_.empty()) return false;
  key = keys_.front();
  keys_.pop_front();
  return true;
}

void SdlScreenWindow::showOverlay(const uint32_t* pixels, int width, int height) {
  overlayShown_ = pixels != nullptr;
  if (!pixels) return;
  if (!overlay_ || width != overlayWidth_ || height != overlayHeight_) {
    if (overlay_) SDL_DestroyTexture(overlay_);
    overlay_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    overlayWidth_ = width, overlayHeight_ = height;
  }
  if (overlay_) SDL_UpdateTexture(overlay_, nullptr, pixels, width * 4);
}

// 32, then 24, then 16 bits per pixel, as a display mode would be tried;
// a chosen layout goes first.
bool SdlScreenWindow::createTexture(int wanted) {
  std::vector<Uint32> tries;
  if (wanted >= 0 && wanted < static_cast<int>(std::size(kFormats)))
    tries.push_back(kFormats[wanted]);
  for (Uint32 f : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR24, SDL_PIXELFORMAT_RGB565})
    tries.push_back(f);
  for (Uint32 f : tries) {
    texture_ = SDL_CreateTexture(renderer_, f, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    if (texture_) return true;
  }
  return false;
}

bool SdlScreenWindow::open(const WindowRequest& request, std::string& failure,
                           std::string& notice) {
  width_ = request.width;
  height_ = request.height;
  // SDL would switch the screen saver off by itself; leave that to the
  // steps below so that its earlier state can be given back.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // The software renderer shows its picture through the window's own
  // surface; left to itself SDL backs that with OpenGL, which without a
  // graphics card is drawn by the processor again, over many threads.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  auto fail = [&](const char* why = nullptr) {
    if (failure.empty())
      failure = why ? why : sdl_video::explainNoWindow(videoStarted_, SDL_GetError());
    return false;
  };
  sdl_video::preferVisibleVideoDrivers();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail();
  videoStarted_ = true;
  if (sdl_video::onInvisibleVideoDriver()) {
    failure = sdl_video::explainNoWindow(false, "no graphical display");
    return false;
  }
  if (request.saver) return adopt(request, failure);
  const Uint32 flags = request.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_RESIZABLE;
  // The same rule as the console's window: the scale asked for, or the
  // largest multiple of the picture that fits the desktop.
  const sdl_video::WindowSize size =
      sdl_video::openingSize(request.scale, {width_, height_}, notice);
  if (request.fullScreen) notice.clear();
  // Hidden until its renderer is chosen: SDL makes the window anew for a
  // renderer of another kind, and a window shown at once would appear,
  // vanish and appear again.
  window_ = SDL_CreateWindow(request.caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             size.w, size.h, flags | SDL_WINDOW_HIDDEN);
  if (!window_) return fail();
  renderer_ = sdl_video::createRenderer(window_, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) return fail();
  SDL_ShowWindow(window_);
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0) info.flags = SDL_RENDERER_SOFTWARE;
  // The software renderer says it has vsync and presents at once all the
  // same: only a graphics card's vsync is trusted to pace the draws.
  vsync_ =
      (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
  pace_.setRate(sdl_video::refreshRate(window_));
  if (!createTexture(request.layout))
    return fail("no streaming texture of 32, 24 or 16 bits can be made");

  int access = 0, w = 0, h = 0;
  if (SDL_QueryTexture(texture_, &textureFormat_, &access, &w, &h) != 0) return fail();
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  if (SDL_ISPIXELFORMAT_INDEXED(textureFormat_) ||
      !SDL_PixelFormatEnumToMasks(textureFormat_, &bpp, &r, &g, &b, &a))
    return fail("the output's pixel layout is none of the eight supported");
  // The bit count of the pixel's storage, as a surface description gives
  // it: 32 for a pixel whose top byte is unused, 16 for 5-5-5.
  layout_ = LayoutOf(SDL_BYTESPERPIXEL(textureFormat_) * 8, r, g, b);
  if (layout_ < 0) return fail("the output's pixel layout is none of the eight supported");

  screenSaverWasEnabled_ = SDL_IsScreenSaverEnabled();
  SDL_DisableScreenSaver();
  screenSaverOff_ = true;
  HideCursor();
  return true;
}

SdlScreenWindow::~SdlScreenWindow() {
  // The saver setting goes through the video layer, so it is given back
  // while that is still up: to its earlier state, not forced on.
  if (screenSaverOff_ && screenSaverWasEnabled_) SDL_EnableScreenSaver();
  if (texture_) SDL_DestroyTexture(texture_);
  if (overlay_) SDL_DestroyTexture(overlay_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_ && saver_) sdl_video::releaseWindow(window_);
  if (window_ && !saver_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // Shut SDL down altogether unless someone else still uses a part of it.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// The window is the screen saver's: its size is the picture's, its input
// and its screen saver setting are left alone, and it counts as active,
// since a screen saver's window never has the focus.
bool SdlScreenWindow::adopt(const WindowRequest& request, std::string& failure) {
  saver_ = true;
  window_ = sdl_video::adoptWindow(request.saverWindow, failure);
  if (!window_) return false;
  renderer_ = sdl_video::adoptedWindowRenderer(window_, failure);
  if (!renderer_) return false;
  if (!createTexture(request.layout)) {
    failure = "no streaming texture of 32, 24 or 16 bits can be made";
    return false;
  }
  Uint32 format = 0;
  int access = 0, w = 0, h = 0, bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  if (SDL_QueryTexture(texture_, &format, &access, &w, &h) != 0 ||
      SDL_ISPIXELFORMAT_INDEXED(format) ||
      !SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a))
    return false;
  textureFormat_ = format;
  layout_ = LayoutOf(SDL_BYTESPERPIXEL(format) * 8, r, g, b);
  // The picture keeps its 4:3 shape in a window of any shape, with black
  // bars, following the window when it changes size.
  SDL_RenderSetLogicalSize(renderer_, width_, height_);
  pace_.setRate(kSaverDrawsPerSecond);
  active_ = true;
  return layout_ >= 0;
}

bool SdlScreenWindow::pumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event))
    if (!ScreenWindowProc(event)) return false;
  return true;
}

// Waits until a draw of the window is due (a vsync present waits by itself).
void SdlScreenWindow::paceDraw() {
  if (vsync_) return;
  // Sleeping to the millisecond, never spinning: a draw a little late keeps
  // the pace all the same.
  Uint64 now = SDL_GetPerformanceCounter();
  if (pace_.ticksUntilDue(now) > 0) {
    SDL_Delay(static_cast<Uint32>(pace_.millisUntilDue(now)));
    now = SDL_GetPerformanceCounter();
  }
  pace_.drawn(now);
}

bool SdlScreenWindow::lock(uint8_t*& rows, int& pitch) {
  if (!texture_) return false;
  // A lost renderer takes its textures with it: make the surface anew.
  if (textureLost_) {
    SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    textureLost_ = false;
    if (!texture_) return false;
  }
  // Nobody can see a minimised or hidden window: nothing is drawn, and the
  // program is held for a refresh, so it does not compute frames for
  // nobody as fast as it can.
  if (!sdl_video::windowSeen(window_)) {
    SDL_Delay(static_cast<Uint32>(1000 / sdl_video::refreshRate(window_)));
    return false;
  }
  paceDraw();
  void* pixels = nullptr;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
  rows = static_cast<uint8_t*>(pixels);
  return true;
}

void SdlScreenWindow::present() {
  SDL_UnlockTexture(texture_);
  // Stretched over the whole window or screen (a screen saver's window:
  // inside the bars); results are ignored, as a refused flip only drops
  // this frame.
  if (saver_) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_RenderCopy(renderer_, overlayShown_ && overlay_ ? overlay_ : texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  SDL_Delay(0);
}

bool SdlScreenWindow::ScreenWindowProc(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      return false;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          return false;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          active_ = true;
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          active_ = saver_;
          return true;
        case SDL_WINDOWEVENT_ENTER:
          HideCursor();
          return true;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          pace_.setRate(sdl_video::refreshRate(window_));
          return true;
        default:
          return true;
      }
    case SDL_MOUSEMOTION:
      HideCursor();
      return true;
    case SDL_KEYDOWN:
      // A screen saver's keys are its own; otherwise every other key is
      // swallowed, and F1 and F12 are the suite's.
      if (saver_) return true;
      if (event.key.keysym.sym == SDLK_ESCAPE) return false;
      if (!event.key.repeat)
        keys_.push_back(event.key.keysym.sym == SDLK_F1    ? WindowKey::F1
                        : event.key.keysym.sym == SDLK_F12 ? WindowKey::F12
                                                           : WindowKey::Other);
      return true;
    case SDL_RENDER_DEVICE_RESET:
      textureLost_ = true;
      if (overlay_) SDL_DestroyTexture(overlay_);
      overlay_ = nullptr;
      return true;
    default:
      return true;
  }
}

}  // namespace

}  // namespace winglow

extern "C" __attribute__((visibility("default"))) winglow::ScreenWindow* winglowOpenWindow(
    const winglow::WindowRequest& request, std::string& failure, std::string& notice) {
  auto window = std::make_unique<winglow::SdlScreenWindow>();
  if (!window->open(request, failure, notice)) return nullptr;
  return window.release();
}
