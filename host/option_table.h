// The command line as a table: every option a program takes, with the check
// of its value and where the value goes, read by the one parser of every
// build (the C library's getopt_long, under the rules of parseCommandLine).
// So what an option accepts and what it says when it refuses a value are
// written once, here.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace host {

// Why a value is refused ("wants ..., not 'x'"), or "" when it is taken.
using ValueCheck = std::function<std::string(const std::string&)>;

struct Option {
  std::string name{};      // "--passes"
  std::string typeName{};  // what the help shows for the value: "N", "FILE"
  std::string help{};      // one line, wrapped by the help; "" keeps it out
  bool flag = false;       // takes no value
  ValueCheck check{};      // none for a flag
  // Takes the value (a flag's is ""), once it has passed its check.
  std::function<void(const std::string&)> take{};
  std::string needs{};  // an option that must be given with this one
};

struct OptionTable {
  std::string program;  // "sodweave"
  std::string summary;  // the help's first line
  std::string version;  // what --version prints
  std::string footer;   // the help's last paragraph, if any
  std::vector<Option> options;
};

// What a command line asks for: a run, the help or the version, or it is
// refused with `error` ("--passes: wants ...").
struct Parsed {
  enum class Ask { Run, Help, Version, Refused };
  Ask ask = Ask::Run;
  std::string error;
};

// The help, laid out for an 80-column terminal: the summary, the usage, the
// options with their descriptions beside them, and the footer.
std::string helpText(const OptionTable& table);

// What the command line asks for; a command line asking for a run has
// given every option its value.
Parsed parseCommandLine(const OptionTable& table, int argc, const char* const* argv);

// The checks of the shared kinds of value.
ValueCheck wholeNumber(long long lowest, long long highest, const std::string& wanted);
// Reals from `lowest` up to below `highest`, or up to `highest` itself
// where `highestIncluded`; never NaN nor an infinity.
ValueCheck realNumber(double lowest, double highest, const std::string& wanted,
                      bool highestIncluded);
// One of `choices`; with `anyCase`, in upper or lower case as well.
ValueCheck choiceOf(const std::vector<std::string>& choices, bool anyCase);
ValueCheck readableFile();
ValueCheck writableFile();  // "-" is standard output
ValueCheck existingFolder();

// The number a value that passed wholeNumber or realNumber stands for.
long long wholeValue(const std::string& text);
double realValue(const std::string& text);
// "a" + between + "b" + ...
std::string listed(const std::vector<std::string>& names, const char* between);

}  // namespace host
