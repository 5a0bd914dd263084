// winglow: a lens flare that swings around the centre of a 320 x 240 screen
// until Escape is pressed or the window is closed.
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host/options.h"
#include "host/run.h"
#include "host/saver_role.h"
#include "host/say.h"
#include "host/screenshot.h"
#include "winglow/flare.h"
#include "winglow/frame.h"
#include "winglow/pixels.h"

namespace {

using namespace winglow;

constexpr const char* kCaption = "Owlcode v0.01 - Pixmoor win demo(Brindlewick)";
constexpr int kExitNoDisplay = -1;  // seen by the shell as 255

// Seconds since the system started, from a 32-bit millisecond count that
// wraps as such a count does.
float TimerSeconds() {
  timespec now{};
  // A system without a boot-time clock (the browser) counts from whenever
  // its monotonic clock started.
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  return static_cast<float>(static_cast<uint32_t>(ms) / 1000.0);
}

int32_t screenBuffer[kScreenPixels];
const pc::KeyList kKeys = {{"Escape", "ends it, as closing the window does"}};
FlareSprites sprites;

bool WriteScreenshot(const std::string& path) {
  if (path.empty()) return true;
  const host::PipeSignalHeld quiet;  // a pipe nobody reads is a failed write
  std::string error;
  if (!host::writePng(path, kScreenWidth, kScreenHeight, CaptureScreenRgb(screenBuffer), error)) {
    host::say("winglow", "cannot write the screenshot: " + error);
    return false;
  }
  return true;
}

int RunWinglow(int argc, char** argv) {
  const host::ProgramInfo info{.name = "winglow",
                               .summary = "A lens flare swinging around the screen centre",
                               .usesFrames = true,
                               .textScreen = false,
                               .keys = kKeys};
  host::CommandLine commandLine(info);
  // The timer counts from the start of the system, not from midnight, and
  // its 32-bit millisecond count reaches about 49.7 days.
  std::optional<double> fixedSeconds;
  commandLine.addReal("--time", fixedSeconds, 0.0, 4294967.295,
                      "seconds since the system started, 0 to 4294967.295", "T",
                      "the timer reads T seconds since the system started, always");
  bool window = false;
  std::string pixelFormat;
  std::vector<std::string> formats;
  for (const PixelLayout& l : kPixelLayouts) formats.emplace_back(l.name);
  commandLine.addFlag("--window", window, "show the picture in a window, not full screen");
  commandLine.addChoice("--pixel-format", pixelFormat, formats, "LAYOUT",
                        "the output's pixel layout, tried first");
  if (auto status = commandLine.parse(argc, argv)) return *status;
  const host::RunOptions& options = commandLine.options();
  // A screenshot that could not be written is found before the flare runs.
  if (std::string error; !options.screenshotFile.empty() && !host::pngWriterReady(error)) {
    host::say("winglow", "cannot write the screenshot: " + error);
    return host::kExitUsage;
  }

  if (const std::string refusal = host::saverRefusal(options); !refusal.empty()) {
    host::say("winglow", refusal);
    return host::kExitUsage;
  }
  // A screen saver's winglow ends when it is told to (SIGTERM), by that
  // signal (finishMain), once its screen is given back.
  const auto saver = host::saverTarget(info, options);
  host::CaughtSignals caught;
  if (saver) caught = host::catchSignals();
  const auto signalled = [&caught] {
    return (caught.endRaised && *caught.endRaised) || (caught.breakRaised && *caught.breakRaised);
  };

  ScreenSettings settings;
  settings.saver = saver.has_value();
  settings.saverWindow = saver ? saver->window : 0;
  settings.headless = options.display == host::DisplayKind::Headless;
  settings.fullScreen = options.fullscreen || !(window || options.scale > 0);
  settings.scale = options.scale;
  settings.flicker = options.flicker;
  settings.layout = pixelFormat.empty() ? nullptr : FindPixelLayout(pixelFormat.c_str());
  settings.keys = pc::withShownKeys(kKeys, host::canWritePng());
  settings.screenshot = [] {
    return host::saveNumberedPng(host::screenshotFolder(), "winglow", kScreenWidth, kScreenHeight,
                                 CaptureScreenRgb(screenBuffer));
  };
  ConfigureScreen(settings);

  if (!OpenScreen(kCaption, kScreenWidth, kScreenHeight)) {
    host::say("winglow", ScreenFailure());
    return kExitNoDisplay;
  }
  if (!ScreenNotice().empty()) host::say("winglow", ScreenNotice());
  try {
    MakeSprites(screenBuffer, sprites);
    int frameCounter = 0;
    for (long long frame = 0; (!options.frames || frame < *options.frames) && !signalled();
         ++frame) {
      const float seconds = fixedSeconds ? static_cast<float>(*fixedSeconds) : TimerSeconds();
      DrawFlareFrame(screenBuffer, sprites, frameCounter, seconds);
      PresentFrame(screenBuffer);
    }
  } catch (const ScreenClosed& closed) {
    // The screen is already closed; the last picture is still in the buffer.
    return WriteScreenshot(options.screenshotFile) ? closed.status : host::kExitUsage;
  }
  const bool written = WriteScreenshot(options.screenshotFile);
  CloseScreen();
  return written ? host::kExitOk : host::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  return host::finishMain(RunWinglow(argc, argv));
}
