#include "host/option_table.h"

#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/numeric.h"
#include "host/paths.h"

namespace host {

namespace {

// Numbers are decimal, the whole text and nothing else (no blanks, no 0x),
// by the rule key scripts follow too (console/numeric.h).
bool readWhole(const std::string& text, long long& value) {
  return pc::readWholeDecimal(text, value);
}

bool readReal(const std::string& text, double& value) {
  return pc::readDecimal(text, value);
}

std::string refusal(const std::string& wanted, const std::string& text) {
  return "wants " + wanted + ", not '" + text + "'";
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
  // as a folder or a folder that cannot be searched say so. A link to a
  // file not there yet is written through: its target's folder must exist.
  if (errno != ENOENT) return std::strerror(errno);
  const std::string target = linkTarget(path);
  const size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
  if (folder.empty()) folder = "/";
  if (stat(folder.c_str(), &status) != 0) return "the folder " + folder + " does not exist";
  if (!S_ISDIR(status.st_mode)) return folder + " is not a folder";
  if (access(folder.c_str(), W_OK | X_OK) != 0)
    return "the folder " + folder + ": " + std::strerror(errno);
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
ValueCheck fileCheck(std::string (*problem)(const std::string&), const std::string& verb) {
  return [=](const std::string& path) -> std::string {
    if (path.empty()) return "wants a file, not ''";
    const std::string why = problem(path);
    return why.empty() ? why : "cannot " + verb + " " + path + ": " + why;
  };
}

// What a flag's value says ("--fullscreen=no"):
// 1 for on, 0 for off, -1 for a word that is neither.
int flagValue(const std::string& text) {
  const std::string word = pc::lower(text);
  for (const char* on : {"", "true", "t", "on", "yes", "y", "enable", "+"})
    if (word == on) return 1;
  for (const char* off : {"false", "f", "off", "no", "n", "disable", "-"})
    if (word == off) return 0;
  long long number = 0;
  if (readWhole(word, number)) return number > 0 ? 1 : 0;
  return -1;
}

// The help's layout: the options' names in a column 30 wide, their
// descriptions beside them, wrapped at 80 columns.
constexpr size_t kHelpWidth = 80;
constexpr size_t kNameColumn = 30;

std::string wrapped(std::string text) {
  // "(- = stdout)" is read as one piece, so it is kept on one line.
  for (size_t at = text.find("- = "); at != std::string::npos; at = text.find("- = ", at))
    text.replace(at, 4, "-\x01=\x01");
  const size_t width = kHelpWidth - kNameColumn;
  std::string lines;
  size_t lineStart = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    if (lines.size() > lineStart) {
      if (lines.size() - lineStart + 1 + (end - at) > width) {
        lines += '\n' + std::string(kNameColumn, ' ');
        lineStart = lines.size();
      } else {
        lines += ' ';
      }
    }
    lines.append(text, at, end - at);
    at = end + 1;
  }
  std::replace(lines.begin(), lines.end(), '\x01', ' ');
  return lines;
}

void addHelpLine(std::string& help, const std::string& names, const std::string& description) {
  help += "  " + names;
  const size_t used = 2 + names.size();
  // A name too long for its column has its description on the next line.
  help += used < kNameColumn ? std::string(kNameColumn - used, ' ')
                             : '\n' + std::string(kNameColumn, ' ');
  help += wrapped(description) + '\n';
}

}  // namespace

std::string listed(const std::vector<std::string>& names, const char* between) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : between) + name;
  return text;
}

long long wholeValue(const std::string& text) {
  long long value = 0;
  readWhole(text, value);
  return value;
}

double realValue(const std::string& text) {
  double value = 0;
  readReal(text, value);
  return value;
}

ValueCheck wholeNumber(long long lowest, long long highest, const std::string& wanted) {
  return [=](const std::string& text) -> std::string {
    long long value = 0;
    if (readWhole(text, value) && value >= lowest && value <= highest) return {};
    return refusal(wanted, text);
  };
}

ValueCheck realNumber(double lowest, double highest, const std::string& wanted,
                      bool highestIncluded) {
  return [=](const std::string& text) -> std::string {
    double value = 0;
    if (readReal(text, value) && value >= lowest &&
        (value < highest || (highestIncluded && value == highest)))
      return {};
    return refusal(wanted, text);
  };
}

ValueCheck choiceOf(const std::vector<std::string>& choices, bool anyCase) {
  const std::string wanted = "one of " + listed(choices, ", ");
  return [choices, wanted, anyCase](const std::string& text) -> std::string {
    const std::string given = anyCase ? pc::lower(text) : text;
    for (const std::string& choice : choices)
      if (given == choice) return {};
    return refusal(wanted, text);
  };
}

ValueCheck readableFile() {
  return fileCheck(unreadable, "read");
}

ValueCheck writableFile() {
  return fileCheck(unwritable, "write");
}

ValueCheck existingFolder() {
  return [](const std::string& path) -> std::string {
    if (path.empty()) return "wants a folder, not ''";
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return "Directory does not exist: " + path;
    if (!S_ISDIR(status.st_mode)) return "Directory is actually a file: " + path;
    return {};
  };
}

std::string helpText(const OptionTable& table) {
  std::string help = table.summary + "\nUsage: " + table.program + " [OPTIONS]\n\nOptions:\n";
  addHelpLine(help, "-h,--help", "Print this help message and exit");
  addHelpLine(help, "--version", "Display program version information and exit");
  for (const Option& option : table.options) {
    if (option.help.empty()) continue;
    std::string names = option.name;
    if (!option.typeName.empty()) names += ' ' + option.typeName;
    // What an option needs is part of what it says, not of its name, and
    // stays on one line.
    const std::string says =
        option.needs.empty() ? option.help : option.help + " (needs\x01" + option.needs + ")";
    addHelpLine(help, names, says);
  }
  if (!table.footer.empty()) help += '\n' + table.footer + '\n';
  return help;
}

// The C library's getopt_long reads the words; the rules of what the words
// may say are these: a valued option takes the next argument whatever it
// is, and the value after '=' even when it is empty; a flag may carry a
// value after '=' (on or off); an option is written out whole (getopt_long
// would take a prefix); an option given twice is refused unless it is a
// flag, where the last one counts. What is wrong is said in this order: a
// value missing; --version, which answers whatever else is wrong; a
// refused value (the options in the table's order, each one's values in
// turn), an option given twice; --help; an option given without the one it
// needs; then every argument that is no option, last first.
Parsed parseCommandLine(const OptionTable& table, int argc, const char* const* argv) {
  // getopt_long's own answers: the index of a long option past this base,
  // 1 for an argument that is no option, '?' for an unknown one, ':' for a
  // value missing.
  constexpr int kOptionBase = 256;
  const int help = kOptionBase + static_cast<int>(table.options.size());
  const int version = help + 1;
  std::vector<std::string> names;  // without the dashes, kept alive for getopt
  names.reserve(table.options.size());
  std::vector<option> longOptions;
  for (size_t n = 0; n < table.options.size(); ++n) {
    const Option& o = table.options[n];
    names.push_back(o.name.substr(2));
    longOptions.push_back({names.back().c_str(), o.flag ? optional_argument : required_argument,
                           nullptr, kOptionBase + static_cast<int>(n)});
  }
  longOptions.push_back({"help", optional_argument, nullptr, help});
  longOptions.push_back({"version", optional_argument, nullptr, version});
  longOptions.push_back({nullptr, 0, nullptr, 0});

  std::vector<std::vector<std::string>> given(table.options.size());
  std::vector<std::string> unexpected;
  bool helpAsked = false;
  bool versionAsked = false;
  char* const* words = const_cast<char* const*>(argv);
  opterr = 0;  // the faults are said below, in the table's words
  optind = 0;  // from the start, whatever an earlier parse left
  // "-": every argument in its place (1 for one that is no option); ":": a
  // missing value is told apart from an unknown option.
  for (;;) {
    const int at = std::max(optind, 1);
    const int got = getopt_long(argc, words, "-:", longOptions.data(), nullptr);
    if (got == -1) {
      // Past "--" every argument is no option, "--" too.
      if (at < argc) unexpected.insert(unexpected.end(), argv + at, argv + argc);
      break;
    }
    if (got == ':') {
      const Option& o = table.options[static_cast<size_t>(optopt - kOptionBase)];
      return {Parsed::Ask::Refused, o.name + ": 1 required " + o.typeName + " missing"};
    }
    const std::string word = argv[at];
    if (got == 1 || got == '?') {
      // "-h" is the help's short name; a cluster of short options ("-hx")
      // is one argument, said once, when getopt_long has read all of it.
      if (word == "-h") {
        helpAsked = true;
      } else if (optind > at) {
        unexpected.push_back(word);
      }
      continue;
    }
    const size_t index = static_cast<size_t>(got - kOptionBase);
    const std::string& name = got == help      ? std::string("help")
                              : got == version ? std::string("version")
                                               : names[index];
    if (word.substr(2, word.find('=') - 2) != name) {
      // A prefix of the name: no option. A value it took from the next
      // argument is an argument of its own.
      unexpected.push_back(word);
      optind = at + 1;
      continue;
    }
    if (got == help) {
      helpAsked = true;
    } else if (got == version) {
      versionAsked = true;
    } else {
      given[index].emplace_back(optarg ? optarg : "");
    }
  }
  if (versionAsked) return {Parsed::Ask::Version, {}};
  for (size_t n = 0; n < table.options.size(); ++n) {
    const Option& option = table.options[n];
    const std::vector<std::string>& values = given[n];
    if (option.flag) {
      for (const std::string& value : values)
        if (flagValue(value) < 0)
          return {Parsed::Ask::Refused, "Could not convert: " + option.name + " = " + value};
      continue;
    }
    if (option.check)
      for (const std::string& value : values)
        if (std::string why = option.check(value); !why.empty())
          return {Parsed::Ask::Refused, option.name + ": " + why};
    if (values.size() > 1)
      return {Parsed::Ask::Refused,
              option.name + ": At Most 1 required but received " + std::to_string(values.size())};
  }
  if (helpAsked) return {Parsed::Ask::Help, {}};
  for (size_t n = 0; n < table.options.size(); ++n) {
    const Option& option = table.options[n];
    if (given[n].empty() || option.needs.empty()) continue;
    const auto needed = std::find_if(table.options.begin(), table.options.end(),
                                     [&](const Option& o) { return o.name == option.needs; });
    if (needed != table.options.end() && given[needed - table.options.begin()].empty())
      return {Parsed::Ask::Refused, option.name + " requires " + option.needs};
  }
  if (!unexpected.empty()) {
    std::reverse(unexpected.begin(), unexpected.end());
    return {Parsed::Ask::Refused,
            unexpected.size() == 1
                ? "The following argument was not expected: " + unexpected[0]
                : "The following arguments were not expected: " + listed(unexpected, " ")};
  }
  for (size_t n = 0; n < table.options.size(); ++n) {
    const Option& option = table.options[n];
    const std::vector<std::string>& values = given[n];
    if (values.empty()) continue;
    if (!option.flag)
      option.take(values.back());
    else if (flagValue(values.back()) == 1)
      option.take({});
  }
  return {};
}

}  // namespace host
