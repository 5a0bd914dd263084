#include "host/run.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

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
#include "console/canvas/canvas_display.h"
#endif
#include "host/dump.h"
#include "host/key_file.h"
#include "host/paths.h"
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
    case DisplayKind::Auto: {
      // A desktop whose window cannot be had (its module or SDL missing, a
      // desktop that refuses) is named as the reason for what comes next.
      std::string noWindow;
      if (graphicalDesktop()) {
        if (auto d = loadWindowDisplay(window, error)) return d;
        noWindow = "no window (" + error + ")";
      }
      if (isatty(STDOUT_FILENO) && isatty(STDIN_FILENO) && pc::terminalCanMoveTheCursor()) {
        // Said before the terminal takes the screen, so that it stays.
        if (!noWindow.empty()) say(info.name, noWindow + "; showing the screen in the terminal");
        if (auto d = pc::makeTerminalDisplay(error, options.narrow, options.flicker, info.name))
          return d;
      }
      // Nothing to show on and nobody to type: run unseen, as in a test,
      // and say so, since the user may have expected to see something.
      say(info.name, (noWindow.empty() ? "no desktop" : noWindow) +
                         " and no terminal to show the screen on; running without a display");
      return headlessDisplay();
    }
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

// What the checks found and opened before the display is taken: the run's
// options (with the seed of the key script's directive), the key script
// and the recording.
struct Prepared {
  RunOptions options;
  std::unique_ptr<KeyFile> keyFile;
  std::unique_ptr<KeyRecording> recording;
};

// The files a run reads and writes, by option.
std::vector<std::pair<const char*, const std::string*>> filesOf(const RunOptions& options) {
  return {{"--keys", &options.keysFile},
          {"--record", &options.recordFile},
          {"--dump", &options.dumpFile},
          {"--dump-text", &options.dumpTextFile},
          {"--screenshot", &options.screenshotFile}};
}

// Every output a file of its own, and none of them the key script: a
// recording into its own script would eat it as it is read, and of two
// outputs into one file the last would silently win.
void checkFilesApart(const RunOptions& options) {
  const auto files = filesOf(options);
  for (size_t a = 0; a < files.size(); ++a)
    for (size_t b = a + 1; b < files.size(); ++b) {
      const std::string &first = *files[a].second, &second = *files[b].second;
      if (first.empty() || second.empty() || !sameFile(first, second)) continue;
      throw Failure{std::string(files[a].first) + " and " + files[b].first + " name one file (" +
                    (first == second ? first : first + ", " + second) + ")"};
    }
}

// Step one: everything that can be refused is, before the display is taken
// and before any file is changed.
Prepared checkOptions(const ProgramInfo& info, const RunOptions& options) {
  Prepared prepared{options, nullptr, nullptr};
  if (const std::string refusal = saverRefusal(options); !refusal.empty()) throw Failure{refusal};
  checkFilesApart(options);
  std::string error;
  if (!options.screenshotFile.empty() && !pngWriterReady(error))
    throw Failure{"cannot write the screenshot: " + error};
  // A key script is read as it is used. Only the game reads its start
  // first, for the seed a recording gives it (a seed on the command line
  // wins).
  if (!options.keysFile.empty()) {
    prepared.keyFile = KeyFile::open(options.keysFile, error);
    if (!prepared.keyFile) throw Failure{error};
    if (info.usesSeed) {
      prepared.keyFile->readHead();
      if (prepared.keyFile->broken()) throw Failure{prepared.keyFile->fault()};
      if (!prepared.options.seed) prepared.options.seed = prepared.keyFile->seed();
    }
  }
  if (!options.recordFile.empty()) {
    prepared.recording = KeyRecording::open(options.recordFile, error);
    if (!prepared.recording) throw Failure{"cannot write the recording " + error};
  }
  return prepared;
}

// The displays a run's Console talks to, each wrapping the next: the
// recording, the keyboard (a key script or what the user types), the key
// help, the screenshot key and the back-end. Taken apart from the outside in (the members in
// reverse), the back-end last, which restores the terminal; the chain is
// gone before anything is printed.
struct DisplayChain {
  std::unique_ptr<pc::Display> backEnd;
  std::unique_ptr<pc::Display> screenshotKey;
  std::unique_ptr<pc::Display> keyHelp;
  std::unique_ptr<pc::Display> keyboard;
  std::unique_ptr<pc::Display> recorder;
  const KeyFile* keys = nullptr;       // the script, while the keyboard holds it
  const pc::Random* random = nullptr;  // the run's generator, for the seed
  bool saver = false;                  // a screen saver's run: nobody at the keyboard
  pc::Display& front() { return recorder ? *recorder : *keyboard; }
};

// Step two.
std::unique_ptr<DisplayChain> buildDisplayChain(const ProgramInfo& info, Prepared& prepared,
                                                pc::Clock& clock) {
  const RunOptions& options = prepared.options;
  auto chain = std::make_unique<DisplayChain>();
  chain->backEnd = chooseDisplay(info, options);
#if !SUITE_HAS_WEB
  chain->saver = saverTarget(info, options).has_value();
#endif
  // Where a player sees the run, F12 saves the picture and F1 shows the
  // program's keys over it; a screen saver's run has no player.
  pc::Display* seen = chain->backEnd.get();
  if (chain->backEnd->seenByAPerson() && !chain->saver) {
#if SUITE_HAS_PNG
    chain->screenshotKey = std::make_unique<pc::ScreenshotKey>(
        *seen, [name = info.name](const pc::ScreenModel& screen) {
          return saveNumberedScreenshot(screen, screenshotFolder(), name);
        });
    seen = chain->screenshotKey.get();
#endif
    chain->keyHelp =
        std::make_unique<pc::KeyHelp>(*seen, pc::withShownKeys(info.keys, canWritePng()));
    seen = chain->keyHelp.get();
  }
  // The keyboard: a key script (paced by --key-delay), or what the user
  // types (and types ahead).
  if (prepared.keyFile) {
    chain->keys = prepared.keyFile.get();
    std::unique_ptr<pc::KeySource> source = std::move(prepared.keyFile);
    if (options.keyDelay && *options.keyDelay > 0)
      source = std::make_unique<pc::PacedKeys>(std::move(source), clock,
                                               std::chrono::milliseconds(*options.keyDelay));
    chain->keyboard = std::make_unique<pc::ScriptDisplay>(*seen, std::move(source));
  } else {
    chain->keyboard = std::make_unique<pc::TypeAhead>(*seen);
  }
  // A recording sees the keys the program takes, whichever keyboard gave
  // them, and the seed the program gave its generator. The display is up:
  // the run begins, and an old recording of that name gives way.
  if (KeyRecording* recording = prepared.recording.get()) {
    recording->begin();
    DisplayChain* links = chain.get();
    chain->recorder = std::make_unique<pc::RecordingDisplay>(
        *chain->keyboard, [recording](std::string_view text) { recording->write(text); },
        [links] { return links->random ? links->random->seed() : std::nullopt; });
  }
  return chain;
}

// How a run ended: its status, what to say, and its last screen.
struct Outcome {
  int status = kExitOk;
  std::string report;
  pc::ScreenModel lastScreen;
};

// Step three: the program on its Console, until it ends.
Outcome runOnChain(const ProgramInfo& info, const RunOptions& options,
                   const ConsoleProgram& program, DisplayChain& chain, pc::Clock& clock) {
  Outcome outcome;
  pc::Display& display = chain.front();
  pc::Console console(display, clock);
  chain.random = &console.random();
  console.setPassLimit(info.usesPasses ? options.passes : options.frames);
  if (info.usesPasses) console.setSpeed(effectSpeed(options, chain.saver));
  try {
    program(console, options);
  } catch (const pc::ProgramEnd& end) {
    outcome.status = end.status;
    outcome.report = end.report;
  } catch (const std::exception& e) {
    // A fault of the program itself: still leave the display in order
    // and say what happened instead of dying with a half-drawn screen.
    outcome.status = kExitInternalError;
    outcome.report = std::string("internal error: ") + e.what();
  }
  // A player who is not there (a key script, a screenshot, a run of so
  // many passes) is not waited for; one who answered the last screen
  // with a key has read it.
  const bool unattended = chain.keys || !options.screenshotFile.empty() ||
                          (info.usesPasses && options.passes) ||
                          (info.usesFrames && options.frames);
  if (!unattended && !console.screenSameSinceKey()) display.keepLastScreen();
  display.finish(console.screen());
  outcome.lastScreen = console.screen();
  chain.random = nullptr;
  // A fault in the script ended the run where it was read: the screen is
  // left as it is, and the run is refused as a bad command line is.
  if (chain.keys && chain.keys->broken()) {
    outcome.report = chain.keys->fault();
    outcome.status = kExitUsage;
  }
  return outcome;
}

// Step four: the recording closed, and the dumps and the screenshot of the
// last screen. Each output is tried and each failure reported, whatever the
// others did; a pipe whose reader has gone is one of those failures.
int writeOutputs(const ProgramInfo& info, const RunOptions& options, Prepared& prepared,
                 const Outcome& outcome) {
  const PipeSignalHeld quiet;
  int status = outcome.status;
  std::string error;
  if (prepared.recording && !prepared.recording->close(error)) {
    say(info.name, "cannot write the recording " + error);
    status = kExitUsage;
  }
  if (!outcome.report.empty()) say(info.name, outcome.report);
  const pc::ScreenModel& screen = outcome.lastScreen;
  if (!options.dumpFile.empty() && !writeText(options.dumpFile, screenDump(screen), error)) {
    say(info.name, "cannot write the screen dump: " + error);
    status = kExitUsage;
  }
  if (!options.dumpTextFile.empty() &&
      !writeText(options.dumpTextFile, screenText(screen), error)) {
    say(info.name, "cannot write the screen text: " + error);
    status = kExitUsage;
  }
  if (!options.screenshotFile.empty() && !writeScreenshot(screen, options.screenshotFile, error)) {
    say(info.name, "cannot write the screenshot: " + error);
    status = kExitUsage;
  }
  return status;
}

}  // namespace

int runConsoleProgram(const ProgramInfo& info, const RunOptions& options,
                      const ConsoleProgram& program) {
  Prepared prepared;
  Outcome outcome;
  try {
    prepared = checkOptions(info, options);
    pc::SystemClock clock(options.time);
    const std::unique_ptr<DisplayChain> chain = buildDisplayChain(info, prepared, clock);
    outcome = runOnChain(info, prepared.options, program, *chain, clock);
  } catch (const Failure& f) {
    say(info.name, f.message);
    return kExitUsage;
  }
  return writeOutputs(info, options, prepared, outcome);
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
