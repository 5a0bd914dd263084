/*
 * Builds the option table from a ProgramInfo, has parseCommandLine read the arguments against it,
 * and turns the answer into an exit status or a go-ahead. The constructor adds the options that
 * apply to the program, and the add functions append the program's own to the same table, so they
 * have to be called before parse(). An entry's check judges the text, and its take function then
 * writes the value through a reference into options_ or the caller's variable. Those destinations
 * must therefore still exist when parse() runs.
 */
#include "host/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "console/numeric.h"
#include "host/option_table.h"
#include "host/say.h"

namespace host {

namespace {
constexpr const char* kVersion = "1.0.0";
constexpr long long kMostPasses = std::numeric_limits<long long>::max();

// Where a value goes once it has passed its check.
std::function<void(const std::string&)> into(std::string& field) {
  // The reference is captured, not the value: the write happens later, during the parse, so the
  // field must outlive the table entry.
  return [&field](const std::string& text) { field = text; };
}
std::function<void(const std::string&)> into(std::optional<long long>& field) {
  // Assigning also marks the optional as given, so a typed 0 (as in --key-delay 0) stays distinct
  // from an option left out.
  return [&field](const std::string& text) { field = wholeValue(text); };
}
std::function<void(const std::string&)> into(std::optional<double>& field) {
  return [&field](const std::string& text) { field = realValue(text); };
}
std::function<void(const std::string&)> into(int& field) {
  // The cast loses nothing for --scale, whose check has already limited the number to 1 to 16.
  return [&field](const std::string& text) { field = static_cast<int>(wholeValue(text)); };
}
std::function<void(const std::string&)> into(bool& field) {
  return [&field](const std::string&) { field = true; };
}

// The named speeds, in passes a second; max is no pace at all.
struct NamedSpeed {
  const char* name;
  double passesPerSecond;
};
// Read by both speedCheck and speedValue, so a name that passes the check has a value. The 0 of
// max lies below the 0.001 that a typed number must reach, so only the name can give it.
constexpr NamedSpeed kNamedSpeeds[] = {
    {"slow", kSlowSpeed}, {"normal", kNormalSpeed}, {"fast", kFastSpeed}, {"max", 0}};
constexpr double kMostSpeed = 1e9;

ValueCheck speedCheck() {
  const ValueCheck number = realNumber(
      0.001, kMostSpeed, "passes a second (0.001 to 1e9) or slow, normal, fast, max", true);
  // The number check is copied into the returned function, since the local one is gone by the time
  // the parser calls it.
  return [number](const std::string& text) -> std::string {
    for (const NamedSpeed& s : kNamedSpeeds)
      if (pc::lower(text) == s.name) return {};
    // Text that is no name is judged as a number, and the refusal's wording lists the names as
    // well.
    return number(text);
  };
}

double speedValue(const std::string& text) {
  // Names come first here too, because realValue is meant only for text that passed the number
  // check: "Fast" gives 3000, "250" gives 250.
  for (const NamedSpeed& s : kNamedSpeeds)
    if (pc::lower(text) == s.name) return s.passesPerSecond;
  return realValue(text);
}

ValueCheck windowIdCheck() {
  return [](const std::string& text) -> std::string {
    // The conversion itself is the test, so check and take cannot disagree; an id of 0 is refused
    // along with text that is no number.
    if (windowIdValue(text) != 0) return {};
    return "wants an X window id, a whole number above 0 (decimal, or hex after 0x), not '" + text +
           "'";
  };
}

}  // namespace

// 0 for anything that is not a window id.
unsigned long windowIdValue(const std::string& text) {
  // strtoull accepts a minus sign and wraps the result to a large unsigned number, so signs are
  // turned away before it sees them.
  if (text.empty() || text[0] == '-' || text[0] == '+') return 0;
  // strtoull sets errno on overflow but does not clear it on success; a leftover value would make
  // a good id look bad.
  errno = 0;
  char* stop = nullptr;
  // Base 0 lets the prefix choose the base: "0x1c" and "28" both give 28.
  const unsigned long long id = std::strtoull(text.c_str(), &stop, 0);
  // The whole text must be used up ("12ab" stops after two characters and gives 0), and the id
  // must fit in 32 bits.
  if (errno != 0 || stop != text.c_str() + text.size() || id > 0xFFFFFFFFull) return 0;
  return static_cast<unsigned long>(id);
}

namespace {}  // namespace

CommandLine::CommandLine(const ProgramInfo& info) : table_(std::make_unique<OptionTable>()) {
  OptionTable& table = *table_;
  table.program = info.name;
  table.summary = info.summary;
  table.version = info.name + " " + kVersion;
  // The keys of a window and a terminal, F12 among them, also in the
  // browser build, whose help says what the native one says.
  table.footer = pc::keyListText(pc::withShownKeys(info.keys, true));
  // The epilogue is appended with no separator of its own. In the trimming after it, the test for
  // empty comes first because back() needs a character to look at.
  if (!info.helpEpilogue.empty()) table.footer += info.helpEpilogue;
  while (!table.footer.empty() && table.footer.back() == '\n') table.footer.pop_back();
  std::vector<Option>& options = table.options;

  // One list feeds both the help and the check, so a program without a text screen neither shows
  // nor accepts "terminal".
  std::vector<std::string> displays{"auto", "window", "terminal", "headless"};
  if (!info.textScreen) displays = {"auto", "window", "headless"};
  options.push_back({.name = "--display",
                     .typeName = listed(displays, "|"),
                     .help = "where to show the screen (default auto)",
                     .check = choiceOf(displays, true),
                     .take = [this](const std::string& name) {
                       // The check ignores case but the text arrives as typed, so "Window" has to
                       // be lowered before it is compared.
                       const std::string lowered = pc::lower(name);
                       if (lowered == "window") options_.display = DisplayKind::Window;
                       if (lowered == "terminal") options_.display = DisplayKind::Terminal;
                       if (lowered == "headless") options_.display = DisplayKind::Headless;
                       if (lowered == "auto") options_.display = DisplayKind::Auto;
                     }});
  if (info.textScreen) {
    options.push_back({.name = "--keys",
                       .typeName = "FILE",
                       .help = "read keys from a key script instead of the keyboard",
                       .check = readableFile(),
                       .take = into(options_.keysFile)});
    options.push_back({.name = "--dump",
                       .typeName = "FILE",
                       .help = "write the screen dump to FILE at the end (- = stdout)",
                       .check = writableFile(),
                       .take = into(options_.dumpFile)});
    options.push_back({.name = "--dump-text",
                       .typeName = "FILE",
                       .help = "write the screen as UTF-8 text to FILE at the end (- = stdout)",
                       .check = writableFile(),
                       .take = into(options_.dumpTextFile)});
    options.push_back({.name = "--record",
                       .typeName = "FILE",
                       .help = info.usesSeed
                                   ? "write the seed and every key taken to FILE as a key script "
                                     "that replays the run"
                                   : "write every key taken to FILE as a key script that replays "
                                     "the run",
                       .check = writableFile(),
                       .take = into(options_.recordFile)});
    // --keys must already be in the table at this point: CLI11 looks up the option named in needs
    // as soon as this one is added, and throws if it is not there.
    options.push_back({.name = "--key-delay",
                       .typeName = "MS",
                       .help = "take each key of the key script MS milliseconds after the "
                               "program starts waiting for it",
                       .check = wholeNumber(0, 3600000, "milliseconds, 0 to 3600000"),
                       .take = into(options_.keyDelay),
                       .needs = "--keys"});
  } else {
    // Known, so that the refusal can say why, but kept out of the help.
    for (const char* name : {"--keys", "--dump", "--dump-text", "--record", "--key-delay"})
      options.push_back({.name = name, .take = [this, name](const std::string&) {
                           // The first of these options to be taken is remembered, and parse()
                           // reports it afterwards. The entries have no check, so a poor value
                           // leads to the same message.
                           if (refused_.empty()) refused_ = name;
                         }});
  }
  options.push_back({.name = "--screenshot",
                     .typeName = "FILE",
                     .help = "write the screen as PNG at the end",
                     .check = writableFile(),
                     .take = into(options_.screenshotFile)});
  if (info.usesPasses)
    options.push_back({.name = "--passes",
                       .typeName = "N",
                       .help = "stop after N passes of the main loop",
                       .check = wholeNumber(1, kMostPasses, "a whole number of 1 or more"),
                       .take = into(options_.passes)});
  if (info.usesPasses)
    options.push_back(
        {.name = "--speed",
         .typeName = "N|slow|normal|fast|max",
         .help = "N passes a second (slow 300, normal 1000, fast 3000; max, the "
                 "default outside a screen saver: as fast as the machine allows)",
         .check = speedCheck(),
         .take = [this](const std::string& text) { options_.speed = speedValue(text); }});
  if (info.usesFrames)
    options.push_back({.name = "--frames",
                       .typeName = "N",
                       .help = "stop after N frames",
                       .check = wholeNumber(1, kMostPasses, "a whole number of 1 or more"),
                       .take = into(options_.frames)});
  // With infinite bounds, and infinities never taken, every finite number passes, negative and
  // fractional ones included.
  if (info.usesSeed)
    options.push_back({.name = "--seed",
                       .typeName = "N",
                       .help = "seed the random generator with N instead of the clock",
                       .check = realNumber(-HUGE_VAL, HUGE_VAL, "a number", false),
                       .take = into(options_.seed)});
  // The upper end is left out because 86400 seconds is the next midnight: 86399.5 passes, 86400
  // does not.
  if (info.usesTime)
    options.push_back(
        {.name = "--time",
         .typeName = "T",
         .help = "the clock reads T seconds since midnight, always",
         .check = realNumber(0, 86400, "seconds since midnight, 0 to below 86400", false),
         .take = into(options_.time)});
  if (info.usesSaveDir)
    options.push_back({.name = "--save-dir",
                       .typeName = "DIR",
                       .help = "save and load games in DIR instead of the current folder",
                       .check = existingFolder(),
                       .take = into(options_.saveDir)});
  // The check starts at 1, so the 0 that RunOptions begins with can only mean that no scale was
  // given.
  options.push_back({.name = "--scale",
                     .typeName = "N",
                     .help = "window size as a multiple of the PC's picture",
                     .check = wholeNumber(1, 16, "a whole number from 1 to 16"),
                     .take = into(options_.scale)});
  addFlag("--fullscreen", options_.fullscreen, "start in full screen");
  if (info.usesPasses || info.usesFrames) {
    addFlag("--root", options_.root,
            "as a screen saver: draw into the root window, or the screen saver's window "
            "(XSCREENSAVER_WINDOW)");
    // The check has refused everything that converts to 0, so a windowId set here is never 0.
    options.push_back(
        {.name = "--window-id",
         .typeName = "ID",
         .help = "as a screen saver: draw into the X window ID (decimal or 0x hex)",
         .check = windowIdCheck(),
         .take = [this](const std::string& text) { options_.windowId = windowIdValue(text); }});
  }
  if (info.usesNarrow)
    addFlag("--narrow", options_.narrow,
            "terminal: the 40-column screen at one terminal column a cell");
  if (info.usesFrames)
    addFlag("--flicker", options_.flicker,
            "show every frame as it is, black ones too; not the default, since the flare's "
            "half-rate flicker beats against the display into slow bright flashes");
}

// Defined here because unique_ptr needs the complete OptionTable to delete it, and the header only
// declares that type.
CommandLine::~CommandLine() = default;

// A flag has no check and no type name; being given is all that counts, so the text handed to its
// take function is ignored.
void CommandLine::addFlag(const std::string& name, bool& value, const std::string& help) {
  table_->options.push_back({.name = name, .help = help, .flag = true, .take = into(value)});
}

// Both ends of the range are accepted, unlike --time, whose highest value is refused.
void CommandLine::addReal(const std::string& name, std::optional<double>& value, double lowest,
                          double highest, const std::string& wanted, const std::string& typeName,
                          const std::string& help) {
  table_->options.push_back({.name = name,
                             .typeName = typeName,
                             .help = help,
                             .check = realNumber(lowest, highest, wanted, true),
                             .take = into(value)});
}

// Case matters here, unlike with --display, so the stored value is spelled exactly like one of the
// choices and can be compared directly.
void CommandLine::addChoice(const std::string& name, std::string& value,
                            const std::vector<std::string>& choices, const std::string& typeName,
                            const std::string& help) {
  table_->options.push_back({.name = name,
                             .typeName = typeName,
                             .help = help + ": " + listed(choices, ", "),
                             .check = choiceOf(choices, false),
                             .take = into(value)});
}

std::optional<int> CommandLine::parse(int argc, char** argv) {
  const OptionTable& table = *table_;
  // XScreenSaver's own hacks take its options with one dash (-root,
  // -window-id ID), and a programs: line written for them may say so.
  std::vector<std::string> words(argv, argv + argc);
  // These pointers lead into the strings of words, which must neither be resized nor edited once
  // its pointer is taken.
  std::vector<const char*> args;
  args.reserve(words.size() + 1);
  for (std::string& word : words) {
    // The dash goes in before c_str() is called, since inserting may move the text:
    // "-window-id=0x1c" becomes "--window-id=0x1c".
    if (word == "-root" || word == "-window-id" || word.starts_with("-window-id="))
      word.insert(0, "-");
    args.push_back(word.c_str());
  }
  args.push_back(nullptr);  // argv[argc], as the C library's parser reads it
  // argc still fits, as words were changed in place and the closing null is not counted.
  const Parsed parsed = parseCommandLine(table, argc, args.data());
  switch (parsed.ask) {
    case Parsed::Ask::Run:
      break;
    case Parsed::Ask::Help:
    case Parsed::Ask::Version: {
      // Output like any other: a failed write (a full disk) is a failure.
      const bool help = parsed.ask == Parsed::Ask::Help;
      std::string error;
      if (writeStandardOutput(help ? helpText(table) : table.version + "\n", error)) return kExitOk;
      say(table.program,
          std::string("cannot write the ") + (help ? "help" : "version") + ": " + error);
      return kExitUsage;
    }
    case Parsed::Ask::Refused:
      say(table.program, parsed.error + "\nRun with --help for the options.");
      return kExitUsage;
  }
  // This waits until the parse is over because the take functions set refused_. Asking for help or
  // the version has already returned above, so it wins over an option that does not apply.
  if (!refused_.empty()) {
    say(table.program,
        refused_ + " does not apply to " + table.program + ", which has no text screen");
    return kExitUsage;
  }
  return std::nullopt;
}

}  // namespace host
