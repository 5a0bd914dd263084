// The window back-end itself, on SDL2. Declared here rather than hidden in
// its source so that tests can look at what the window shows.
#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/display.h"
#include "console/frame_blend.h"
#include "console/pixel_picture.h"
#include "console/window/events.h"
#include "console/window/viewport.h"
#include "console/window/window_display.h"
#include "platform/sdl_video/display_pace.h"
#include "platform/sdl_video/event_wait.h"

namespace pc::window {

struct ThreadUsage {
  double cpuSeconds = 0;
  long sleeps = 0;
};

class SdlDisplay final : public BackEnd {
 public:
  // Null, with the reason in `error`, when SDL can give no window.
  static std::unique_ptr<SdlDisplay> open(const WindowOptions& options, std::string& error);
  ~SdlDisplay() override;
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  void present(const ScreenModel& screen) override;
  void waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) override;
  void finish(const ScreenModel& screen) override;
  void keepLastScreen() override { keepLastScreen_ = true; }
  void setHint(const std::string& hint) override;
  void showKeyList(const KeyList* keys) override;

  bool fullscreen() const;
  void setFullscreen(bool on);
  SDL_Window* window() const { return window_; }
  const PixelPicture& picture() const { return picture_; }
  // How many times the picture was drawn to the window.
  long long draws() const { return draws_; }
  // Draws the window's picture and reads its pixels back (0xAARRGGBB, row
  // after row), as they are about to be shown.
  std::vector<uint32_t> capture(Size& size);

 private:
  SdlDisplay() = default;
  // The screen saver's role (saver_display.cpp): SDL's hold on the window
  // given, a renderer for it; false with the reason in `error`.
  bool adoptSaverWindow(const SaverWindow& saver, std::string& error);
  // A screen saver's display: the host's signals end the run or break it.
  bool saverSignalled(InputSink& sink);
  // Whether an action of the user reaches the program: in the screen
  // saver's role no key, no break and no full screen do.
  bool takes(Action::Kind kind) const;
  // Returns true when the event gave the program something (a key, the
  // break, the close).
  bool handle(const SDL_Event& event, InputSink& sink);
  bool makeTexture(int width, int height);
  void markChanged(RowSpan rows);
  void reloadTextures();
  void upload();
  // The picture last sent to the window with the key list over it, into
  // the overlay texture.
  void refreshOverlay();
  void compose();
  // Shows the picture once the display's next refresh has come, or when
  // drawing has been slow, once enough time has passed since the last
  // time; never while the window cannot be seen.
  void drawIfDue();
  void draw();

  // After the end: shows the last screen until a key, a click or the close
  // button, with a title that says so.
  void waitForDismissal();
  void awaitRelease(Uint32 releaseType);

  bool videoStarted_ = false;
  std::optional<SaverWindow> saver_;
  sdl_video::EventWait events_;
  std::string title_;
  bool keepLastScreen_ = false;
  bool closedByUser_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // The hint, in the PC's glyphs, for the black border under the picture.
  std::string hintText_;
  SDL_Texture* hint_ = nullptr;
  Size hintSize_;
  // While F1's list is shown: the list, and the picture with it drawn over
  // (console/key_list.h), which the window shows instead of the picture.
  const KeyList* keyList_ = nullptr;
  SDL_Texture* overlay_ = nullptr;
  Size overlaySize_;
  std::vector<uint32_t> overlaid_;
  // The pixels last sent to the window: the picture's or the blend's.
  const std::vector<uint32_t>* lastSent_ = nullptr;
  // Full screen made by moving the window over the screen (no window
  // manager), and where the window was before.
  bool coveringScreen_ = false;
  SDL_Rect windowed_{};
  Size textureSize_;
  PixelPicture picture_;
  bool redrawPending_ = false;
  RowSpan notUploaded_;
  bool flicker_ = false;
  // Painted frames (the flare) go to the window blended.
  FrameBlend blend_;
  bool blendPending_ = false;
  // Draws at most one a refresh of the display.
  sdl_video::DrawPace pace_;
  Uint64 lastDraw_ = 0;
  ThreadUsage lastDrawUsage_;
  double drawSeconds_ = 0;  // a running average of what one draw costs
  long long draws_ = 0;
};

}  // namespace pc::window
