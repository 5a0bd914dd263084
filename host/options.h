// The command line every program of the suite shares. Each program says
// which of the run options apply to it, and may declare options of its own;
// the parser itself stays inside the host (host/option_table.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/key_list.h"

namespace host {

enum class DisplayKind { Auto, Window, Terminal, Headless };

struct ProgramInfo {
  std::string name;
  std::string summary;
  bool usesPasses = false;   // effect programs: --passes
  bool usesFrames = false;   // flare programs: --frames
  bool usesSeed = false;     // the game: --seed
  bool usesTime = false;     // flare programs: --time
  bool usesSaveDir = false;  // the game: --save-dir
  bool usesNarrow = false;   // the game's 40-column screen: --narrow
  // winglow has neither a text screen nor a key script: --keys and --dump
  // are refused in so many words, and there is no terminal display.
  bool textScreen = true;
  // The program's keys, as F1 shows them and --help ends with (the suite's
  // own F1 and F12 are added to them).
  pc::KeyList keys{};
  // A few lines after the keys at the end of --help, if any.
  std::string helpEpilogue{};
};

struct RunOptions {
  DisplayKind display = DisplayKind::Auto;
  std::string keysFile;
  std::string dumpFile;
  std::string dumpTextFile;           // the screen as UTF-8 text
  std::string recordFile;             // the keys taken, as a key script
  std::optional<long long> keyDelay;  // ms before each key of the script
  std::string screenshotFile;
  std::optional<long long> passes;
  std::optional<long long> frames;
  std::optional<double> seed;
  std::optional<double> time;
  std::string saveDir;  // empty: the current folder
  int scale = 0;
  bool fullscreen = false;
  bool narrow = false;   // terminal: the 40-column grid one column a cell
  bool flicker = false;  // flare programs: frames shown as they are
  // Effect programs: passes a second; 0 for as fast as the machine allows
  // (named), none when not given.
  std::optional<double> speed;
  // The screen saver's role: draw into the root window (or the screen
  // saver's, see host/saver_role.h), or into the X window of that id.
  bool root = false;
  std::optional<unsigned long> windowId;
  bool operator==(const RunOptions&) const = default;
};

struct OptionTable;

// The shared options, and a program's own ones declared before parse().
class CommandLine {
 public:
  explicit CommandLine(const ProgramInfo& info);
  ~CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  // A flag of the program's own: `value` becomes true when it is given.
  void addFlag(const std::string& name, bool& value, const std::string& help);
  // A real number from `lowest` to `highest`, both included, shown in the
  // help as `typeName`; `wanted` says in plain words what a refused value
  // should have been.
  void addReal(const std::string& name, std::optional<double>& value, double lowest, double highest,
               const std::string& wanted, const std::string& typeName, const std::string& help);
  // One of `choices`, exactly as written there, shown in the help as
  // `typeName`; the help text is followed by the choices.
  void addChoice(const std::string& name, std::string& value,
                 const std::vector<std::string>& choices, const std::string& typeName,
                 const std::string& help);

  // Returns the exit status to leave with (0 for --help and --version, 2 for
  // a bad command line or help that could not be written), or nothing when
  // the program should run.
  std::optional<int> parse(int argc, char** argv);
  const RunOptions& options() const { return options_; }
  // The options as the parsers read them (host/option_table.h).
  const OptionTable& table() const { return *table_; }

 private:
  std::unique_ptr<OptionTable> table_;
  RunOptions options_;
  std::string refused_;  // an option that has no use without a text screen
};

// The named speeds of the effects (passes a second).
inline constexpr double kSlowSpeed = 300;
inline constexpr double kNormalSpeed = 1000;
inline constexpr double kFastSpeed = 3000;

// An X window id as a command line or XSCREENSAVER_WINDOW gives it (decimal,
// or hex after 0x); 0 for anything else.
unsigned long windowIdValue(const std::string& text);

// Exit statuses of the suite.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitIllegalFunctionCall = 5;
inline constexpr int kExitInternalError = 70;

}  // namespace host
