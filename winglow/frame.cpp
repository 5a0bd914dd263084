#include "winglow/frame.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "sdl_video/video_driver.h"
#include "winglow/frame_events.h"

namespace winglow {

namespace {

struct Frame {
  ScreenSettings settings;
  int width = 0, height = 0;
  bool videoStarted = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;  // every frame is written here
  Uint32 textureFormat = SDL_PIXELFORMAT_UNKNOWN;
  bool textureLost = false;
  // The memory surface of a headless run; rows are deliberately wider than
  // the picture so that the pitch is really honoured.
  std::vector<uint8_t> memory;
  int memoryPitch = 0;
  bool memoryOpen = false;
  int active = 0;
  int framesDrawn = 0;
  RowConverter converter = nullptr;
  const PixelLayout* layout = nullptr;
  bool screenSaverWasEnabled = false;
  bool screenSaverOff = false;
  std::string failure;
  std::string notice;
  bool vsync = false;                      // presenting waits for the display's refresh
  Uint64 nextDraw = 0;                     // performance counter: when the next draw may start
  std::vector<int32_t> previous, blended;  // the frame before, and the two blended
};

Frame frame;

// Without vsync, a window is drawn no more often than a display refreshes.
constexpr Uint64 kRefreshesPerSecond = 60;

// Waits until a draw of the window is due (a vsync present waits by itself).
void PaceDraw() {
  if (frame.vsync) return;
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  const Uint64 period = frequency / kRefreshesPerSecond;
  Uint64 now = SDL_GetPerformanceCounter();
  if (now < frame.nextDraw) {
    SDL_Delay(static_cast<Uint32>((frame.nextDraw - now) * 1000 / frequency));
    while ((now = SDL_GetPerformanceCounter()) < frame.nextDraw) {
    }
  }
  // A late draw sets the pace again from now instead of hurrying to catch up.
  frame.nextDraw = now - frame.nextDraw < period ? frame.nextDraw + period : now + period;
}

// The frame averaged with the one before, channel by channel (rounded
// down), so that a flare drawn in every other frame shows steady.
const int32_t* BlendWithPrevious(const int32_t* buffer) {
  const size_t n = static_cast<size_t>(frame.width) * frame.height;
  if (frame.previous.size() != n) frame.previous.assign(buffer, buffer + n);
  frame.blended.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t a = static_cast<uint32_t>(buffer[i]);
    const uint32_t b = static_cast<uint32_t>(frame.previous[i]);
    frame.blended[i] = static_cast<int32_t>((a & b) + (((a ^ b) & 0xFEFEFEFEu) >> 1));
  }
  std::memcpy(frame.previous.data(), buffer, n * sizeof(int32_t));
  return frame.blended.data();
}

Uint32 SdlFormatOf(const PixelLayout& layout) {
  static constexpr Uint32 kFormats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888,
                                        SDL_PIXELFORMAT_BGR24,  SDL_PIXELFORMAT_RGB24,
                                        SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_BGR565,
                                        SDL_PIXELFORMAT_RGB555, SDL_PIXELFORMAT_BGR555};
  return kFormats[&layout - kPixelLayouts];
}

const PixelLayout* LayoutOf(int bitCount, Uint32 r, Uint32 g, Uint32 b) {
  for (const PixelLayout& l : kPixelLayouts)
    if (l.bitCount == bitCount && l.redMask == r && l.greenMask == g && l.blueMask == b) return &l;
  return nullptr;
}

// 32, then 24, then 16 bits per pixel, as a display mode would be tried;
// a chosen layout goes first.
bool CreateTexture() {
  std::vector<Uint32> tries;
  if (frame.settings.layout) tries.push_back(SdlFormatOf(*frame.settings.layout));
  for (Uint32 f : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR24, SDL_PIXELFORMAT_RGB565})
    tries.push_back(f);
  for (Uint32 f : tries) {
    frame.texture = SDL_CreateTexture(frame.renderer, f, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                      frame.height);
    if (frame.texture) return true;
  }
  return false;
}

void ReleaseVideo() {
  if (frame.texture) SDL_DestroyTexture(frame.texture);
  frame.texture = nullptr;
  if (frame.renderer) SDL_DestroyRenderer(frame.renderer);
  frame.renderer = nullptr;
  if (frame.window) SDL_DestroyWindow(frame.window);
  frame.window = nullptr;
  if (frame.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  frame.videoStarted = false;
  // Shut SDL down altogether unless someone else still uses a part of it.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

int OpenMemory() {
  frame.layout = frame.settings.layout ? frame.settings.layout : &kPixelLayouts[0];
  frame.converter = ChooseRowConverter(frame.layout->bitCount, frame.layout->redMask,
                                       frame.layout->greenMask, frame.layout->blueMask);
  if (!frame.converter) return 0;
  const int rowBytes = frame.width * frame.layout->bitCount / 8;
  frame.memoryPitch = (rowBytes + 15) / 16 * 16 + 16;
  frame.memory.assign(static_cast<size_t>(frame.memoryPitch) * frame.height, 0);
  frame.memoryOpen = true;
  // Nothing can switch a memory surface away, so it counts as active.
  frame.active = 1;
  return 1;
}

void HideCursor() {
  SDL_ShowCursor(SDL_DISABLE);
}

[[noreturn]] void EndByUser() {
  CloseScreen();
  throw ScreenClosed{0};
}

}  // namespace

void ConfigureScreen(const ScreenSettings& settings) {
  frame.settings = settings;
}

int OpenScreen(const char* caption, int width, int height) {
  frame.width = width;
  frame.height = height;
  frame.active = 0;
  frame.failure.clear();
  frame.notice.clear();
  if (frame.settings.headless) {
    if (OpenMemory()) return 1;
    frame.failure = "the memory surface cannot take that pixel layout";
    return 0;
  }

  // SDL would switch the screen saver off by itself; leave that to the
  // steps below so that its earlier state can be given back.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  auto fail = [](const char* why = nullptr) {
    if (frame.failure.empty())
      frame.failure = why ? why : sdl_video::explainNoWindow(frame.videoStarted, SDL_GetError());
    // Unlike a failed start that leaves its pieces behind, give back all
    // that was acquired so that no window or screen mode outlives us.
    ReleaseVideo();
    return 0;
  };
  sdl_video::preferVisibleVideoDrivers();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail();
  frame.videoStarted = true;
  if (sdl_video::onInvisibleVideoDriver()) {
    frame.failure = sdl_video::explainNoWindow(false, "no graphical display");
    return fail();
  }
  const Uint32 flags =
      frame.settings.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_RESIZABLE;
  // The same rule as the console's window: the scale asked for, or the
  // largest multiple of the picture that fits the desktop.
  const sdl_video::WindowSize size =
      sdl_video::openingSize(frame.settings.scale, {width, height}, frame.notice);
  if (frame.settings.fullScreen) frame.notice.clear();
  frame.window = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                                  size.h, flags);
  if (!frame.window) return fail();
  frame.renderer = SDL_CreateRenderer(frame.window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!frame.renderer) frame.renderer = SDL_CreateRenderer(frame.window, -1, 0);
  if (!frame.renderer) return fail();
  SDL_RendererInfo info{};
  frame.vsync = SDL_GetRendererInfo(frame.renderer, &info) == 0 &&
                (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  frame.nextDraw = 0;
  frame.previous.clear();
  if (!CreateTexture()) return fail("no streaming texture of 32, 24 or 16 bits can be made");

  int access = 0, w = 0, h = 0;
  if (SDL_QueryTexture(frame.texture, &frame.textureFormat, &access, &w, &h) != 0) return fail();
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  if (SDL_ISPIXELFORMAT_INDEXED(frame.textureFormat) ||
      !SDL_PixelFormatEnumToMasks(frame.textureFormat, &bpp, &r, &g, &b, &a))
    return fail("the output's pixel layout is none of the eight supported");
  // The bit count of the pixel's storage, as a surface description gives
  // it: 32 for a pixel whose top byte is unused, 16 for 5-5-5.
  const int bitCount = SDL_BYTESPERPIXEL(frame.textureFormat) * 8;
  frame.converter = ChooseRowConverter(bitCount, r, g, b);
  if (!frame.converter) return fail("the output's pixel layout is none of the eight supported");
  frame.layout = LayoutOf(bitCount, r, g, b);

  frame.screenSaverWasEnabled = SDL_IsScreenSaverEnabled();
  SDL_DisableScreenSaver();
  frame.screenSaverOff = true;
  HideCursor();
  return 1;
}

int PresentFrame(const int32_t* buffer) {
  if (frame.videoStarted) {
    SDL_Event event;
    while (frame.videoStarted && SDL_PollEvent(&event)) ScreenWindowProc(event);
  }
  if (!frame.active) {
    SDL_Delay(1);
    return 1;
  }
  uint8_t* rows = nullptr;
  int pitch = 0;
  if (frame.memoryOpen) {
    rows = frame.memory.data();
    pitch = frame.memoryPitch;
  } else {
    if (!frame.texture) return 0;
    // A lost renderer takes its textures with it: make the surface anew.
    if (frame.textureLost) {
      SDL_DestroyTexture(frame.texture);
      frame.texture = SDL_CreateTexture(frame.renderer, frame.textureFormat,
                                        SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
      frame.textureLost = false;
      if (!frame.texture) return 0;
    }
    if (!frame.settings.flicker) buffer = BlendWithPrevious(buffer);
    PaceDraw();
    void* pixels = nullptr;
    if (SDL_LockTexture(frame.texture, nullptr, &pixels, &pitch) != 0) return 0;
    rows = static_cast<uint8_t*>(pixels);
  }
  for (int y = 0; y < frame.height; ++y)
    frame.converter(buffer + static_cast<size_t>(y) * frame.width,
                    rows + static_cast<size_t>(y) * pitch, frame.width);
  if (!frame.memoryOpen) {
    SDL_UnlockTexture(frame.texture);
    // Stretched over the whole window or screen; results are ignored, as
    // a refused flip only drops this frame.
    SDL_RenderCopy(frame.renderer, frame.texture, nullptr, nullptr);
    SDL_RenderPresent(frame.renderer);
  }
  ++frame.framesDrawn;
  SDL_Delay(0);
  return 1;
}

void CloseScreen() {
  // The saver setting goes through the video layer, so it is given back
  // while that is still up: to its earlier state, not forced on.
  if (frame.screenSaverOff && frame.videoStarted && frame.screenSaverWasEnabled)
    SDL_EnableScreenSaver();
  frame.screenSaverOff = false;
  if (frame.videoStarted || frame.window) ReleaseVideo();
  frame.memory.clear();
  frame.memory.shrink_to_fit();
  frame.memoryOpen = false;
  frame.active = 0;
}

int ScreenWindowProc(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      EndByUser();
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          EndByUser();
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          frame.active = 1;
          return 0;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          frame.active = 0;
          return 0;
        case SDL_WINDOWEVENT_ENTER:
          HideCursor();
          return 0;
        default:
          return 0;
      }
    case SDL_MOUSEMOTION:
      HideCursor();
      return 0;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_ESCAPE) EndByUser();
      return 0;  // every other key is swallowed
    case SDL_RENDER_DEVICE_RESET:
      frame.textureLost = true;
      return 0;
    default:
      return 0;
  }
}

const std::string& ScreenFailure() {
  return frame.failure;
}
const std::string& ScreenNotice() {
  return frame.notice;
}

bool ScreenActive() {
  return frame.active != 0;
}
int ScreenFramesDrawn() {
  return frame.framesDrawn;
}
const PixelLayout* ScreenLayout() {
  return frame.layout;
}

std::vector<uint8_t> CaptureScreenRgb(const int32_t* buffer) {
  if (!frame.layout || !frame.converter) return {};
  std::vector<uint8_t> rgb(static_cast<size_t>(frame.width) * frame.height * 3);
  std::vector<uint8_t> row(static_cast<size_t>(frame.width) * 4);
  for (int y = 0; y < frame.height; ++y) {
    const uint8_t* source;
    if (frame.memoryOpen) {
      source = frame.memory.data() + static_cast<size_t>(y) * frame.memoryPitch;
    } else {
      frame.converter(buffer + static_cast<size_t>(y) * frame.width, row.data(), frame.width);
      source = row.data();
    }
    DecodeRow(*frame.layout, source, rgb.data() + static_cast<size_t>(y) * frame.width * 3,
              frame.width);
  }
  return rgb;
}

}  // namespace winglow
