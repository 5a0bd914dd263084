// The command line every program of the suite shares, parsed with CLI11.
// Each program says which of the run options apply to it.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace host {

enum class DisplayKind { Auto, Window, Terminal, Headless };

struct ProgramInfo {
  std::string name;
  std::string summary;
  bool usesPasses = false;  // effect programs: --passes
  bool usesFrames = false;  // flare programs: --frames
  bool usesSeed = false;    // the game: --seed
  bool usesTime = false;    // flare programs: --time
};

struct RunOptions {
  DisplayKind display = DisplayKind::Auto;
  std::string keysFile;
  std::string dumpFile;
  std::string screenshotFile;
  std::optional<long long> passes;
  std::optional<long long> frames;
  std::optional<double> seed;
  std::optional<double> time;
  int scale = 0;
  bool fullscreen = false;
};

// Owns the CLI11 parser; a program may add options of its own to app()
// before parse().
class CommandLine {
 public:
  explicit CommandLine(const ProgramInfo& info);
  CLI::App& app() { return app_; }
  // Returns the exit status to leave with (0 for --help and --version, 2 for
  // a bad command line), or nothing when the program should run.
  std::optional<int> parse(int argc, char** argv);
  const RunOptions& options() const { return options_; }

 private:
  CLI::App app_;
  RunOptions options_;
};

// Exit statuses of the suite.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitIllegalFunctionCall = 5;
inline constexpr int kExitInternalError = 70;

}  // namespace host
