#include "host/run.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "console/headless/headless_display.h"
#include "console/key_help.h"
#include "console/paced_keys.h"
#include "console/recording_display.h"
#include "console/screenshot_key.h"
#include "console/script_display.h"
#include "console/type_ahead.h"
#if SUITE_HAS_TERMINAL
#include "console/terminal/terminal_display.h"
#endif
#if SUITE_HAS_WINDOW
#include "console/window/window_display.h"
#include "host/module.h"
#endif
#if SUITE_HAS_WEB
#include "console/web/canvas_display.h"
#endif
#include "host/dump.h"
#include "host/key_file.h"
#include "host/saver_role.h"
#include "host/say.h"
#include "host/screenshot.h"

namespace host {

namespace {

struct Failure {
  std::string message;
};

#if SUITE_HAS_WEB
// In a page the canvas is the screen; under node (the tests) there is
// nothing to show on and nobody to type.
std::unique_ptr<pc::Display> chooseDisplay(const ProgramInfo&, const RunOptions& options) {
  switch (options.display) {
    case DisplayKind::Auto:
      if (pc::web::canvasAvailable())
        return std::make_unique<pc::web::CanvasDisplay>(options.flicker);
      return std::make_unique<pc::HeadlessDisplay>();
    case DisplayKind::Headless:
      return std::make_unique<pc::HeadlessDisplay>();
    case DisplayKind::Window:
    case DisplayKind::Terminal:
      break;
  }
  throw Failure{"a browser has only the canvas (auto) and headless"};
}

}  // namespace

// A page has no signals to catch.
CaughtSignals catchSignals() {
  return {};
}

namespace {
#else
#if SUITE_HAS_WINDOW
// The window back-end is a module, loaded the first time a window is asked
// for. Null, with the reason in `error`, when it cannot be loaded.
std::unique_ptr<pc::Display> loadWindowDisplay(const pc::WindowOptions& options,
                                               std::string& error) {
  using Open = pc::Display* (*)(const pc::WindowOptions&, std::string&);
  static Open open = nullptr;
  if (!open) {
    open = reinterpret_cast<Open>(
        moduleEntry("suite-window.so", "suiteOpenWindow", "the window back-end", error));
    if (!open) return nullptr;
  }
  return std::unique_ptr<pc::Display>(open(options, error));
}
#endif

// A headless run has no keyboard: SIGINT is its Ctrl+Break and SIGTERM the
// end of the run, so that the dump and the screenshot of the last screen are
// still written. A second one of either ends the process at once.
volatile sig_atomic_t gBreakSignal = 0;
volatile sig_atomic_t gEndSignal = 0;

void onHeadlessSignal(int sig) {
  if (sig == SIGINT) {
    gBreakSignal = 1;
  } else {
    gEndSignal = sig;
  }
  signal(sig, SIG_DFL);
}

}  // namespace

CaughtSignals catchSignals() {
  for (int sig : {SIGINT, SIGTERM}) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    // A signal the caller ignores (a background job's SIGINT) stays so.
    if (old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = onHeadlessSignal;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
  }
  return {&gBreakSignal, &gEndSignal};
}

namespace {

std::unique_ptr<pc::Display> headlessDisplay() {
  const CaughtSignals caught = catchSignals();
  return std::make_unique<pc::HeadlessDisplay>(
      pc::HeadlessDisplay::Interrupts{caught.breakRaised, caught.endRaised});
}

bool graphicalDesktop() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

std::unique_ptr<pc::Display> chooseDisplay(const ProgramInfo& info, const RunOptions& options) {
  std::string error;
  pc::WindowOptions window{info.name, options.scale, options.fullscreen, options.flicker};
  // A screen saver's program draws into the window it is given, or nowhere.
  if (const auto target = saverTarget(info, options)) {
    const CaughtSignals caught = catchSignals();
    window.saver = pc::SaverWindow{target->window, caught.breakRaised, caught.endRaised};
    if (auto d = loadWindowDisplay(window, error)) return d;
    throw Failure{error};
  }
  switch (options.display) {
    case DisplayKind::Headless:
      return headlessDisplay();
    case DisplayKind::Window:
      if (auto d = loadWindowDisplay(window, error)) return d;
      throw Failure{error};
    case DisplayKind::Terminal:
      if (auto d = pc::makeTerminalDisplay(error, options.narrow, options.flicker, info.name))
        return d;
      throw Failure{error};
    case DisplayKind::Auto:
      if (graphicalDesktop())
        if (auto d = loadWindowDisplay(window, error)) return d;
      if (isatty(STDOUT_FILENO) && isatty(STDIN_FILENO) && pc::terminalCanMoveTheCursor())
        if (auto d = pc::makeTerminalDisplay(error, options.narrow, options.flicker, info.name))
          return d;
      // Nothing to show on and nobody to type: run unseen, as in a test,
      // and say so, since the user may have expected to see something.
      say(info.name, "no desktop and no terminal to show the screen on; running without a display");
      return headlessDisplay();
  }
  return headlessDisplay();
}
#endif

// Writes the text; on failure `error` says why.
bool writeText(const std::string& path, const std::string& text, std::string& error) {
  if (path == "-") {
    if (writeStandardOutput(text, error)) return true;
    error = "standard output: " + error;
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  errno = 0;
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  int failure = errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    failure = errno;
  }
  if (!written) error = path + ": " + std::strerror(failure ? failure : EIO);
  return written;
}

}  // namespace

int runConsoleProgram(const ProgramInfo& info, const RunOptions& options,
                      const ConsoleProgram& program) {
  int status = kExitOk;
  std::string report;
  pc::ScreenModel lastScreen;
  try {
    // Everything that can be refused is checked before the display is taken.
    // A key script is read as it is used. Only the game reads its start
    // first, for the seed a recording gives it (a seed on the command line
    // wins).
    std::unique_ptr<KeyFile> keyFile;
    if (!options.keysFile.empty()) {
      std::string error;
      keyFile = KeyFile::open(options.keysFile, error);
      if (!keyFile) throw Failure{error};
      if (info.usesSeed) {
        keyFile->readHead();
        if (keyFile->broken()) throw Failure{keyFile->fault()};
      }
    }
    RunOptions run = options;
    if (info.usesSeed && !run.seed && keyFile) run.seed = keyFile->seed();
    const KeyFile* const keys = keyFile.get();
    // The recording is written as the run goes, so it is opened first.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> record(nullptr, std::fclose);
    std::string recordError;
    if (!options.recordFile.empty()) {
      record.reset(std::fopen(options.recordFile.c_str(), "wb"));
      if (!record)
        throw Failure{"cannot write the recording " + options.recordFile + ": " +
                      std::strerror(errno)};
    }
    if (const std::string refusal = saverRefusal(options); !refusal.empty()) throw Failure{refusal};
    pc::SystemClock clock(options.time);
    std::unique_ptr<pc::Display> backEnd = chooseDisplay(info, options);
#if SUITE_HAS_WEB
    const bool saver = false;
#else
    const bool saver = saverTarget(info, options).has_value();
#endif
    // Where a player sees the run, F12 saves the picture and F1 shows the
    // program's keys over it.
    std::unique_ptr<pc::Display> screenshotKey, keyHelp;
    pc::Display* seen = backEnd.get();
    // A screen saver's run has no player at its keyboard.
    if (backEnd->seenByAPerson() && !saver) {
#if SUITE_HAS_PNG
      screenshotKey = std::make_unique<pc::ScreenshotKey>(
          *seen, [name = info.name](const pc::ScreenModel& screen) {
            return saveNumberedScreenshot(screen, screenshotFolder(), name);
          });
      seen = screenshotKey.get();
#endif
      keyHelp = std::make_unique<pc::KeyHelp>(*seen, pc::withShownKeys(info.keys, canWritePng()));
      seen = keyHelp.get();
    }
    // The keyboard: a key script (paced by --key-delay), or what the user
    // types (and types ahead).
    std::unique_ptr<pc::Display> keyboard;
    if (keyFile) {
      std::unique_ptr<pc::KeySource> source = std::move(keyFile);
      if (options.keyDelay && *options.keyDelay > 0)
        source = std::make_unique<pc::PacedKeys>(std::move(source), clock,
                                                 std::chrono::milliseconds(*options.keyDelay));
      keyboard = std::make_unique<pc::ScriptDisplay>(*seen, std::move(source));
    } else {
      keyboard = std::make_unique<pc::TypeAhead>(*seen);
    }
    // A recording sees the keys the program takes, whichever keyboard gave
    // them, and the seed the program gave its generator.
    const pc::Random* random = nullptr;
    std::unique_ptr<pc::Display> recorder;
    if (record)
      recorder = std::make_unique<pc::RecordingDisplay>(
          *keyboard,
          [&](std::string_view text) {
            if (std::fwrite(text.data(), 1, text.size(), record.get()) != text.size() ||
                std::fflush(record.get()) != 0)
              if (recordError.empty()) recordError = std::strerror(errno);
          },
          [&] { return random ? random->seed() : std::nullopt; });
    pc::Display& display = recorder ? *recorder : *keyboard;
    {
      pc::Console console(display, clock);
      random = &console.random();
      console.setPassLimit(info.usesPasses ? options.passes : options.frames);
      if (info.usesPasses) console.setSpeed(effectSpeed(options, saver));
      try {
        program(console, run);
      } catch (const pc::ProgramEnd& end) {
        status = end.status;
        report = end.report;
      } catch (const std::exception& e) {
        // A fault of the program itself: still leave the display in order
        // and say what happened instead of dying with a half-drawn screen.
        status = kExitInternalError;
        report = std::string("internal error: ") + e.what();
      }
      // A player who is not there (a key script, a screenshot, a run of so
      // many passes) is not waited for; one who answered the last screen
      // with a key has read it.
      const bool unattended = keys || !options.screenshotFile.empty() ||
                              (info.usesPasses && options.passes) ||
                              (info.usesFrames && options.frames);
      if (!unattended && !console.screenSameSinceKey()) display.keepLastScreen();
      display.finish(console.screen());
      lastScreen = console.screen();
      random = nullptr;
    }
    recorder.reset();
    if (record && std::fclose(record.release()) != 0 && recordError.empty())
      recordError = std::strerror(errno);
    if (!recordError.empty()) {
      say(info.name, "cannot write the recording " + options.recordFile + ": " + recordError);
      status = kExitUsage;
    }
    // A fault in the script ended the run where it was read: the screen is
    // left as it is, and the run is refused as a bad command line is.
    if (keys && keys->broken()) {
      report = keys->fault();
      status = kExitUsage;
    }
    keyboard.reset();
    keyHelp.reset();
    screenshotKey.reset();
    backEnd.reset();  // restores the terminal before anything is printed
  } catch (const Failure& f) {
    say(info.name, f.message);
    return kExitUsage;
  }
  if (!report.empty()) say(info.name, report);
  // Each output is tried and each failure reported, whatever the others did.
  std::string error;
  if (!options.dumpFile.empty() && !writeText(options.dumpFile, screenDump(lastScreen), error)) {
    say(info.name, "cannot write the screen dump: " + error);
    status = kExitUsage;
  }
  if (!options.dumpTextFile.empty() &&
      !writeText(options.dumpTextFile, screenText(lastScreen), error)) {
    say(info.name, "cannot write the screen text: " + error);
    status = kExitUsage;
  }
  if (!options.screenshotFile.empty() &&
      !writeScreenshot(lastScreen, options.screenshotFile, error)) {
    say(info.name, "cannot write the screenshot: " + error);
    status = kExitUsage;
  }
  return status;
}

int finishMain(int status) {
#if SUITE_HAS_WEB
  std::exit(status);
#endif
#if !SUITE_HAS_WEB
  // SIGTERM ended the run; now that all is written, it ends the process.
  if (gEndSignal) raise(gEndSignal);
#endif
  return status;
}

int runConsoleProgram(int argc, char** argv, const ProgramInfo& info,
                      const ConsoleProgram& program) {
  CommandLine commandLine(info);
  if (auto exit = commandLine.parse(argc, argv)) return *exit;
  return finishMain(runConsoleProgram(info, commandLine.options(), program));
}

}  // namespace host
