// winglow's display frame in the browser: the screen buffer painted onto
// the page's canvas once per frame. Escape closes the screen as it does on
// the desktop; the page shows the picture at the canvas's 4:3 shape.
#include <string>
#include <vector>

#include "console/frame_blend.h"
#include "platform/web_canvas/canvas.h"
#include "winglow/frame.h"

namespace winglow {

namespace {

struct Frame {
  ScreenSettings settings;
  int width = 0, height = 0;
  bool active = false;
  int framesDrawn = 0;
  // The frames averaged since the browser last painted (unless --flicker),
  // as the console's canvas and the desktop frame do it, so that the flare
  // does not strobe.
  pc::FrameBlend blend;
  std::vector<uint32_t> pixels;
  std::string failure;
  std::string notice;  // the canvas never cuts the picture down: always empty
  bool keyListShown = false;
  std::vector<uint32_t> overlay;  // the picture with the key list over it
};

Frame frame;

[[noreturn]] void EndByUser() {
  CloseScreen();
  throw ScreenClosed{0};
}

}  // namespace

void ConfigureScreen(const ScreenSettings& settings) {
  frame.settings = settings;
}

int OpenScreen(const char*, int width, int height) {
  // Headless there is nothing to paint on, and node has no canvas.
  frame.failure.clear();
  if (frame.settings.headless || !web_canvas::available()) {
    frame.failure = "there is no canvas to show the picture on (only the page has one)";
    return 0;
  }
  frame.width = width;
  frame.height = height;
  frame.framesDrawn = 0;
  frame.blend.reset();
  web_canvas::listen();
  frame.active = true;
  return 1;
}

const std::string& ScreenFailure() {
  return frame.failure;
}

const std::string& ScreenNotice() {
  return frame.notice;
}

int PresentFrame(const int32_t* buffer) {
  if (!frame.active) return 0;
  // F1 shows the keys over the picture, and any key but Escape closes them.
  while (const auto press = web_canvas::nextKeyPress()) {
    if (press->name == "Escape" || press->name == "Esc") EndByUser();
    frame.keyListShown = !frame.keyListShown && press->name == "F1" && !frame.settings.keys.empty();
  }
  const auto* pixels = reinterpret_cast<const uint32_t*>(buffer);
  if (!frame.settings.flicker) {
    frame.pixels.assign(pixels, pixels + static_cast<size_t>(frame.width) * frame.height);
    frame.blend.add(frame.pixels);
    pixels = frame.blend.take().data();
  }
  if (frame.keyListShown) {
    int width = 0, height = 0;
    pc::drawKeyListOver(frame.settings.keys, pixels, frame.width, frame.height, frame.overlay,
                        width, height);
    web_canvas::paint(frame.overlay.data(), width, height, 0, height);
  } else {
    web_canvas::paint(pixels, frame.width, frame.height, 0, frame.height);
  }
  ++frame.framesDrawn;
  // As the desktop frame waits for the display's refresh, this waits for
  // the browser's next animation frame, which paints it and hands over the
  // keys.
  web_canvas::awaitAnimationFrame();
  return 1;
}

void CloseScreen() {
  if (frame.active) web_canvas::unlisten();
  frame.active = false;
}

bool ScreenActive() {
  return frame.active;
}
int ScreenFramesDrawn() {
  return frame.framesDrawn;
}
const PixelLayout* ScreenLayout() {
  return nullptr;
}

std::vector<uint8_t> CaptureScreenRgb(const int32_t* buffer) {
  std::vector<uint8_t> rgb(static_cast<size_t>(frame.width) * frame.height * 3);
  for (size_t i = 0; i < rgb.size() / 3; ++i) {
    rgb[i * 3] = static_cast<uint8_t>(buffer[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(buffer[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(buffer[i]);
  }
  return rgb;
}

}  // namespace winglow
