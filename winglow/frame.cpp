#include "winglow/frame.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

#include "host/module.h"
#include "winglow/window.h"

namespace winglow {

namespace {

struct Frame {
  ScreenSettings settings;
  int width = 0, height = 0;
  // The window, from its module; null on the memory surface.
  std::unique_ptr<ScreenWindow> window;
  // The memory surface of a headless run; rows are deliberately wider than
  // the picture so that the pitch is really honoured.
  std::vector<uint8_t> memory;
  int memoryPitch = 0;
  bool memoryOpen = false;
  int framesDrawn = 0;
  RowConverter converter = nullptr;
  const PixelLayout* layout = nullptr;
  std::string failure;
  std::string notice;
  std::vector<int32_t> previous, blended;  // the frame before, and the two blended
  std::string caption;
  bool keyListShown = false;
  std::vector<uint32_t> overlay;  // the frame with the key list over it
  // While the title shows what F12 did: when it goes back to the hint.
  std::optional<std::chrono::steady_clock::time_point> noticeEnds;
};

Frame frame;

// The frame averaged with the one before, channel by channel (rounded
// down), so that a flare drawn in every other frame shows steady.
const int32_t* BlendWithPrevious(const int32_t* buffer) {
  const size_t n = static_cast<size_t>(frame.width) * frame.height;
  // Without a matching earlier frame the first one is blended with itself, so it appears at full
  // brightness.
  if (frame.previous.size() != n) frame.previous.assign(buffer, buffer + n);
  frame.blended.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t a = static_cast<uint32_t>(buffer[i]);
    const uint32_t b = static_cast<uint32_t>(frame.previous[i]);
    // Bits both pixels share, plus half of those that differ. The mask clears the lowest bit of
    // each byte so that the shift cannot push it into the channel below: 0xFF and 0x00 give 0x7F,
    // 5 and 2 give 3.
    frame.blended[i] = static_cast<int32_t>((a & b) + (((a ^ b) & 0xFEFEFEFEu) >> 1));
  }
  // The unblended frame is kept, so a picture mixes two frames and older ones leave no trail.
  std::memcpy(frame.previous.data(), buffer, n * sizeof(int32_t));
  return frame.blended.data();
}

void ShowHint() {
  frame.window->setTitle(frame.settings.keys.empty() ? frame.caption
                                                     : frame.caption + " - F1: keys");
}

// F1 shows the keys over the picture and any key closes them; F12 saves the
// picture, and the title says where for a few seconds.
void TakeSuiteKeys() {
  WindowKey key;
  const auto now = std::chrono::steady_clock::now();
  while (frame.window->takeKey(key)) {
    if (frame.keyListShown) {
      frame.keyListShown = false;
      if (key != WindowKey::F12) continue;
    }
    if (key == WindowKey::F1 && !frame.settings.keys.empty()) frame.keyListShown = true;
    if (key == WindowKey::F12 && frame.settings.screenshot) {
      frame.window->setTitle(frame.caption + " - " + frame.settings.screenshot());
      frame.noticeEnds = now + std::chrono::seconds(5);
    }
  }
  if (frame.noticeEnds && now >= *frame.noticeEnds) {
    frame.noticeEnds.reset();
    ShowHint();
  }
}

bool UseLayout(const PixelLayout& layout) {
  // The address is kept, so the layout must outlive the frame's use of it. It is stored even when
  // no converter suits it.
  frame.layout = &layout;
  frame.converter =
      ChooseRowConverter(layout.bitCount, layout.redMask, layout.greenMask, layout.blueMask);
  return frame.converter != nullptr;
}

int OpenMemory() {
  if (!UseLayout(frame.settings.layout ? *frame.settings.layout : kPixelLayouts[0])) return 0;
  const int rowBytes = frame.width * frame.layout->bitCount / 8;
  // Rounded up to 16 bytes, plus 16 more: 320 pixels of 24 bits take 960 bytes and get a pitch of
  // 976.
  frame.memoryPitch = (rowBytes + 15) / 16 * 16 + 16;
  frame.memory.assign(static_cast<size_t>(frame.memoryPitch) * frame.height, 0);
  frame.memoryOpen = true;
  return 1;
}

int OpenWindow(const char* caption) {
  static OpenScreenWindow open = nullptr;
  if (!open)
    open = reinterpret_cast<OpenScreenWindow>(
        host::moduleEntry("winglow-window.so", "winglowOpenWindow", "the window", frame.failure));
  if (!open) return 0;
  WindowRequest request;
  request.caption = caption;
  request.width = frame.width;
  request.height = frame.height;
  request.fullScreen = frame.settings.fullScreen;
  request.scale = frame.settings.scale;
  request.layout =
      frame.settings.layout ? static_cast<int>(frame.settings.layout - kPixelLayouts) : -1;
  request.saver = frame.settings.saver;
  request.saverWindow = frame.settings.saverWindow;
  frame.window.reset(open(request, frame.failure, frame.notice));
  if (!frame.window) return 0;
  frame.caption = caption;
  frame.keyListShown = false;
  frame.noticeEnds.reset();
  ShowHint();
  frame.previous.clear();
  UseLayout(kPixelLayouts[frame.window->layout()]);
  return 1;
}

}  // namespace

void ConfigureScreen(const ScreenSettings& settings) {
  frame.settings = settings;
}

int OpenScreen(const char* caption, int width, int height) {
  frame.width = width;
  frame.height = height;
  frame.failure.clear();
  frame.notice.clear();
  if (!frame.settings.headless) return OpenWindow(caption);
  if (OpenMemory()) return 1;
  frame.failure = "the memory surface cannot take that pixel layout";
  return 0;
}

int PresentFrame(const int32_t* buffer) {
  if (frame.window && !frame.window->pumpEvents()) {
    // Escape or the window closed: the screen goes before the program hears.
    CloseScreen();
    throw ScreenClosed{0};
  }
  // The picture the screenshot key saves is this frame, as --screenshot's.
  if (frame.window) TakeSuiteKeys();
  if (!ScreenActive()) {
    // Out of focus nothing is drawn; the program waits about a display
    // refresh, so that it does not compute frames for nobody flat out.
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    return 1;
  }
  uint8_t* rows = nullptr;
  int pitch = 0;
  if (frame.memoryOpen) {
    rows = frame.memory.data();
    pitch = frame.memoryPitch;
  } else {
    if (!frame.settings.flicker) buffer = BlendWithPrevious(buffer);
    if (!frame.window->lock(rows, pitch)) return 0;
  }
  for (int y = 0; y < frame.height; ++y)
    frame.converter(buffer + static_cast<size_t>(y) * frame.width,
                    rows + static_cast<size_t>(y) * pitch, frame.width);
  if (frame.window) {
    if (frame.keyListShown) {
      int width = 0, height = 0;
      pc::drawKeyListOver(frame.settings.keys, reinterpret_cast<const uint32_t*>(buffer),
                          frame.width, frame.height, frame.overlay, width, height);
      frame.window->showOverlay(frame.overlay.data(), width, height);
    } else {
      frame.window->showOverlay(nullptr, 0, 0);
    }
    frame.window->present();
  }
  ++frame.framesDrawn;
  return 1;
}

// The layout and converter are kept, so CaptureScreenRgb can still convert the caller's buffer
// after the screen has closed.
void CloseScreen() {
  frame.window.reset();
  frame.memory.clear();
  frame.memory.shrink_to_fit();
  frame.memoryOpen = false;
}

const std::string& ScreenFailure() {
  return frame.failure;
}
const std::string& ScreenNotice() {
  return frame.notice;
}

// Nothing can switch a memory surface away, so it counts as active.
bool ScreenActive() {
  return frame.memoryOpen || (frame.window && frame.window->active());
}
int ScreenFramesDrawn() {
  return frame.framesDrawn;
}
const PixelLayout* ScreenLayout() {
  return frame.layout;
}

std::vector<uint8_t> CaptureScreenRgb(const int32_t* buffer) {
  // Until an opened screen has set a layout and converter there is nothing to decode with, and the
  // result is empty.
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
