#include "host/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>

namespace host {

namespace {
constexpr const char* kVersion = "1.0.0";
constexpr long long kMostPasses = std::numeric_limits<long long>::max();

// CLI11's stock checks print their limits in full ("not in range 0.000000 to
// 1797...") and name the type in the help; these say in plain words what is
// wanted.
bool readWhole(const std::string& text, long long& value) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc{} && stop == end;
}

bool readReal(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* stop = nullptr;
  value = std::strtod(text.c_str(), &stop);
  return stop == text.c_str() + text.size() && std::isfinite(value);
}

CLI::Validator wholeNumber(long long lowest, long long highest, const std::string& wanted) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        long long value = 0;
        if (readWhole(text, value) && value >= lowest && value <= highest) return {};
        return "wants " + wanted + ", not '" + text + "'";
      },
      "");
}

// Reals from `lowest` up to below `highest`, or up to `highest` itself
// where `highestIncluded`. NaN and the infinities are refused whatever the
// range: no program can run on them.
CLI::Validator realNumber(double lowest, double highest, const std::string& wanted,
                          bool highestIncluded = false) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        double value = 0;
        if (readReal(text, value) && value >= lowest &&
            (value < highest || (highestIncluded && value == highest)))
          return {};
        return "wants " + wanted + ", not '" + text + "'";
      },
      "");
}

std::string listed(const std::vector<std::string>& names, const char* between) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : between) + name;
  return text;
}

// One of `choices`; with `anyCase`, in upper or lower case as well.
CLI::Validator choiceOf(const std::vector<std::string>& choices, bool anyCase) {
  const std::string wanted = "one of " + listed(choices, ", ");
  return CLI::Validator(
      [choices, wanted, anyCase](std::string& text) -> std::string {
        const std::string given = anyCase ? CLI::detail::to_lower(text) : text;
        for (const std::string& choice : choices)
          if (given == choice) return {};
        return "wants " + wanted + ", not '" + text + "'";
      },
      "");
}

// Why a file could not be written at the end of the run, or "" when it can:
// checked before the run, so that a run whose dump or screenshot would be
// lost is refused before it changes anything (a game deletes the save it
// loads). "-" is standard output.
std::string unwritable(const std::string& path) {
  if (path == "-") return {};
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return "it is a folder";
    if (access(path.c_str(), W_OK) != 0) return std::strerror(errno);
    return {};
  }
  // Not there yet (ENOENT) is the usual case; a loop of links, a file used
  // as a folder or a folder that cannot be searched say so.
  if (errno != ENOENT) return std::strerror(errno);
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  if (stat(folder.c_str(), &status) != 0)
    return "the folder " + folder.string() + " does not exist";
  if (!S_ISDIR(status.st_mode)) return folder.string() + " is not a folder";
  if (access(folder.c_str(), W_OK | X_OK) != 0)
    return "the folder " + folder.string() + ": " + std::strerror(errno);
  return {};
}

// Why a file cannot be read, or "" when it can. A pipe or a device is as
// good as a file: a key script is read as it is used.
std::string unreadable(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0)
    return errno == ENOENT ? "there is no such file" : std::strerror(errno);
  if (S_ISDIR(status.st_mode)) return "it is a folder";
  if (access(path.c_str(), R_OK) != 0) return std::strerror(errno);
  return {};
}

// A check of a file option: `problem` says what stands in the way.
CLI::Validator fileCheck(std::string (*problem)(const std::string&), const std::string& verb) {
  return CLI::Validator(
      [=](std::string& path) -> std::string {
        if (path.empty()) return "wants a file, not ''";
        const std::string why = problem(path);
        return why.empty() ? why : "cannot " + verb + " " + path + ": " + why;
      },
      "");
}

CLI::Validator readableFile() {
  return fileCheck(unreadable, "read");
}

CLI::Validator writableFile() {
  return fileCheck(unwritable, "write");
}

constexpr size_t kHelpWidth = 80;

// The help as the suite writes it: CLI11's layout, without the blank lines
// it leaves at the end, nor the second one it leaves after the options when
// the last group is a hidden one (winglow's refused options), and with each
// option's description wrapped to fit 80 columns beside the option's name.
class HelpFormatter final : public CLI::Formatter {
 public:
  std::string make_option_desc(const CLI::Option* option) const override {
    std::string text = CLI::Formatter::make_option_desc(option);
    // "(- = stdout)" is read as one piece, so it is kept on one line.
    for (size_t at = text.find("- = "); at != std::string::npos; at = text.find("- = ", at))
      text.replace(at, 4, "-\x01=\x01");
    const size_t width = kHelpWidth - get_column_width();
    std::string wrapped;
    size_t lineStart = 0;
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find(' ', at);
      if (end == std::string::npos) end = text.size();
      if (wrapped.size() > lineStart) {
        // CLI11 indents what follows a line end under the description.
        if (wrapped.size() - lineStart + 1 + (end - at) > width) {
          wrapped += '\n';
          lineStart = wrapped.size();
        } else {
          wrapped += ' ';
        }
      }
      wrapped.append(text, at, end - at);
      at = end + 1;
    }
    std::replace(wrapped.begin(), wrapped.end(), '\x01', ' ');
    return wrapped;
  }

  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override {
    std::string text = CLI::Formatter::make_help(app, std::move(name), mode);
    for (auto gap = text.find("\n\n\n"); gap != std::string::npos; gap = text.find("\n\n\n", gap))
      text.erase(gap, 1);
    while (text.size() >= 2 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\n')
      text.pop_back();
    return text;
  }
};

}  // namespace

struct CommandLine::Parser {
  explicit Parser(const ProgramInfo& info) : app(info.summary, info.name) {}
  CLI::App app;
};

CommandLine::CommandLine(const ProgramInfo& info)
    : parser_(std::make_unique<Parser>(info)), textScreen_(info.textScreen) {
  CLI::App& app = parser_->app;
  app.formatter(std::make_shared<HelpFormatter>());
  app.set_version_flag("--version", std::string(info.name) + " " + kVersion);
  std::vector<std::string> displays{"auto", "window", "terminal", "headless"};
  if (!info.textScreen) displays = {"auto", "window", "headless"};
  app.add_option_function<std::string>(
         "--display",
         [this](const std::string& name) {
           const std::string lowered = CLI::detail::to_lower(name);
           if (lowered == "window") options_.display = DisplayKind::Window;
           if (lowered == "terminal") options_.display = DisplayKind::Terminal;
           if (lowered == "headless") options_.display = DisplayKind::Headless;
           if (lowered == "auto") options_.display = DisplayKind::Auto;
         },
         "where to show the screen (default auto)")
      ->check(choiceOf(displays, true))
      ->type_name(listed(displays, "|"));
  if (info.textScreen) {
    app.add_option("--keys", options_.keysFile,
                   "read keys from a key script instead of the keyboard")
        ->check(readableFile())
        ->type_name("FILE");
    app.add_option("--dump", options_.dumpFile,
                   "write the screen dump to FILE at the end (- = stdout)")
        ->check(writableFile())
        ->type_name("FILE");
    app.add_option("--dump-text", options_.dumpTextFile,
                   "write the screen as UTF-8 text to FILE at the end (- = stdout)")
        ->check(writableFile())
        ->type_name("FILE");
    app.add_option("--record", options_.recordFile,
                   "write every key taken (and the game's seed) to FILE as a key script that "
                   "replays the run")
        ->check(writableFile())
        ->type_name("FILE");
    app.add_option("--key-delay", options_.keyDelay,
                   "take each key of the key script MS milliseconds after the program starts "
                   "waiting for it")
        ->check(wholeNumber(0, 3600000, "milliseconds, 0 to 3600000"))
        ->needs("--keys")
        ->type_name("MS");
  } else {
    // Known, so that the refusal can say why, but kept out of the help.
    app.add_option("--keys", options_.keysFile)->group("");
    app.add_option("--dump", options_.dumpFile)->group("");
    app.add_option("--dump-text", options_.dumpTextFile)->group("");
    app.add_option("--record", options_.recordFile)->group("");
    app.add_option("--key-delay", options_.keyDelay)->group("");
  }
  app.add_option("--screenshot", options_.screenshotFile, "write the screen as PNG at the end")
      ->check(writableFile())
      ->type_name("FILE");
  if (info.usesPasses)
    app.add_option("--passes", options_.passes, "stop after N passes of the main loop")
        ->check(wholeNumber(1, kMostPasses, "a whole number of 1 or more"))
        ->type_name("N");
  if (info.usesFrames)
    app.add_option("--frames", options_.frames, "stop after N frames")
        ->check(wholeNumber(1, kMostPasses, "a whole number of 1 or more"))
        ->type_name("N");
  if (info.usesSeed)
    app.add_option("--seed", options_.seed, "seed the random generator with N instead of the clock")
        ->check(realNumber(-HUGE_VAL, HUGE_VAL, "a number"))
        ->type_name("N");
  if (info.usesTime)
    app.add_option("--time", options_.time, "the clock reads T seconds since midnight, always")
        ->check(realNumber(0, 86400, "seconds since midnight, 0 to below 86400"))
        ->type_name("T");
  if (info.usesSaveDir)
    app.add_option("--save-dir", options_.saveDir,
                   "save and load games in DIR instead of the current folder")
        ->check(CLI::Validator(
            [](std::string& path) -> std::string {
              return path.empty() ? "wants a folder, not ''" : CLI::ExistingDirectory(path);
            },
            ""))
        ->type_name("DIR");
  app.add_option("--scale", options_.scale, "window size as a multiple of the PC's picture")
      ->check(wholeNumber(1, 16, "a whole number from 1 to 16"))
      ->type_name("N");
  app.add_flag("--fullscreen", options_.fullscreen, "start in full screen");
  if (info.usesNarrow)
    app.add_flag("--narrow", options_.narrow,
                 "terminal: the 40-column screen at one terminal column a cell");
  if (info.usesFrames)
    app.add_flag("--flicker", options_.flicker,
                 "show every frame as it is, black ones too; not the default, since the flare's "
                 "half-rate flicker beats against the display into slow bright flashes");
  if (!info.helpEpilogue.empty()) app.footer(info.helpEpilogue);
}

CommandLine::~CommandLine() = default;

void CommandLine::addFlag(const std::string& name, bool& value, const std::string& help) {
  parser_->app.add_flag(name, value, help);
}

void CommandLine::addReal(const std::string& name, std::optional<double>& value, double lowest,
                          double highest, const std::string& wanted, const std::string& typeName,
                          const std::string& help) {
  parser_->app.add_option(name, value, help)
      ->check(realNumber(lowest, highest, wanted, true))
      ->type_name(typeName);
}

void CommandLine::addChoice(const std::string& name, std::string& value,
                            const std::vector<std::string>& choices, const std::string& typeName,
                            const std::string& help) {
  parser_->app.add_option(name, value, help + ": " + listed(choices, ", "))
      ->check(choiceOf(choices, false))
      ->type_name(typeName);
}

namespace {

// The help or the version on standard output; a failed write (a full disk)
// is a failure, said on standard error.
int answered(const CLI::App& app, const CLI::Error& e, const char* what) {
  const int status = app.exit(e);
  std::cout.flush();
  if (std::cout) return status;
  const int error = errno;
  std::cerr << app.get_name() << ": cannot write the " << what << ": " << std::strerror(error)
            << "\n";
  return kExitUsage;
}

}  // namespace

std::optional<int> CommandLine::parse(int argc, char** argv) {
  CLI::App& app = parser_->app;
  // The parser would take the argument after "--dump=" as the value; split
  // in two, the empty value is the option's own and its check refuses it.
  int optionsEnd = 1;
  while (optionsEnd < argc && std::strcmp(argv[optionsEnd], "--") != 0) ++optionsEnd;
  std::vector<std::string> args;  // in reverse, as the parser takes them
  for (int i = argc - 1; i > 0; --i) {
    const std::string arg = argv[i];
    if (i < optionsEnd && arg.size() > 3 && arg.starts_with("--") &&
        arg.find('=') == arg.size() - 1) {
      args.emplace_back();
      args.push_back(arg.substr(0, arg.size() - 1));
    } else {
      args.push_back(arg);
    }
  }
  try {
    app.parse(args);
  } catch (const CLI::CallForHelp& e) {
    return answered(app, e, "help");
  } catch (const CLI::CallForVersion& e) {
    return answered(app, e, "version");
  } catch (const CLI::ParseError& e) {
    std::cerr << app.get_name() << ": " << e.what() << "\n"
              << "Run with --help for the options.\n";
    return kExitUsage;
  }
  if (!textScreen_)
    for (const char* name : {"--keys", "--dump", "--dump-text", "--record", "--key-delay"})
      if (app.count(name) > 0) {
        std::cerr << app.get_name() << ": " << name << " does not apply to " << app.get_name()
                  << ", which has no text screen\n";
        return kExitUsage;
      }
  return std::nullopt;
}

}  // namespace host
