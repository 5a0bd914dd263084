// The two parsers of the command line, CLI11's (native) and the browser
// build's own, read the same table: for every command line they must ask
// for the same thing, say the same words and take the same values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/option_table.h"
#include "host/options.h"

namespace {

using host::CommandLine;
using host::Parsed;
using host::ProgramInfo;

// It has usesPasses but not usesSeed, which is why the table below can give it --seed=1 as an
// argument that is no option.
const ProgramInfo kEffect{
    .name = "sodweave", .summary = "Bands", .usesPasses = true, .helpEpilogue = "Ends."};
const ProgramInfo kGame{.name = "tarnhollow",
                        .summary = "A game",
                        .usesSeed = true,
                        .usesSaveDir = true,
                        .usesNarrow = true,
                        .helpEpilogue = "Keys."};
const ProgramInfo kFlare{.name = "winglow",
                         .summary = "A flare",
                         .usesFrames = true,
                         .usesTime = true,
                         .textScreen = false,
                         .helpEpilogue = "Escape."};

// The test compares the program pointer with &kFlare, so a row must point at the constant itself;
// a copy of kFlare would be parsed without its own options.
struct Line {
  const ProgramInfo* program;
  std::vector<std::string> args;
};

// The words point into the line's own strings, so the line must outlive the result and stay
// unchanged. The program's name comes first, so {"--scale", "3"} gives three words. Unlike main's
// argv, no null pointer follows the last one, so a reader must go by the count.
std::vector<const char*> argv(const Line& line) {
  std::vector<const char*> words{line.program->name.c_str()};
  for (const std::string& arg : line.args) words.push_back(arg.c_str());
  return words;
}

// A program's own options, as winglow declares them.
void addOwnOptions(CommandLine& commandLine, bool& window, std::string& layout) {
  commandLine.addFlag("--window", window, "in a window");
  commandLine.addChoice("--pixel-format", layout, {"rgb24", "bgr24"}, "LAYOUT", "the layout");
}

// No row states its expected outcome: CLI11's result is the expectation, so a new case is just a
// program and its arguments.
TEST(CommandLine, BothParsersAgree) {
  const Line lines[] = {
      {&kEffect, {}},
      {&kEffect, {"--passes=5", "--display=HEADLESS", "--scale", "3"}},
      {&kEffect, {"--passes", "5", "--keys=/dev/null", "--key-delay=7", "--dump=-"}},
      // Values refused, missing, twice, or of a flag.
      {&kEffect, {"--passes=x"}},
      {&kEffect, {"--passes==5"}},
      {&kEffect, {"--passes="}},
      {&kEffect, {"--dump=", "--passes=1"}},
      {&kEffect, {"--passes"}},
      {&kEffect, {"--passes=x", "--dump"}},
      {&kEffect, {"--passes=1", "--passes=2"}},
      {&kEffect, {"--passes=x", "--passes=y"}},
      {&kEffect, {"--display=Window", "--display=window"}},
      {&kEffect, {"--scale", "-5"}},
      {&kEffect, {"--dump", "--passes=3"}},  // a valued option takes what follows
      {&kEffect, {"--fullscreen=no"}},
      {&kEffect, {"--fullscreen", "--fullscreen=off", "--fullscreen=1"}},
      {&kEffect, {"--fullscreen=maybe"}},
      {&kEffect, {"--keys=/nonexistent/keys"}},
      {&kEffect, {"--key-delay=5"}},
      {&kEffect, {"--key-delay=5", "--foo"}},
      // Help and version, and what they answer over.
      {&kEffect, {"-h"}},
      {&kEffect, {"--help=1"}},
      {&kEffect, {"--help", "--passes=x"}},
      {&kEffect, {"--foo", "--help"}},
      {&kEffect, {"--key-delay=5", "--help"}},
      {&kEffect, {"--passes=x", "--version"}},
      {&kEffect, {"--help", "--version"}},
      // Arguments that are no options, one or several.
      {&kEffect, {"--foo"}},
      {&kEffect, {"--Passes=1"}},
      {&kEffect, {"bar"}},
      {&kEffect, {"-"}},
      {&kEffect, {"-x"}},
      {&kEffect, {"--=x"}},
      {&kEffect, {"--passes=1", "--foo", "--bar"}},
      {&kEffect, {"--passes=1", "--", "x", "y"}},
      {&kEffect, {"--passes=0", "--foo"}},
      {&kEffect, {"--seed=1"}},
      // The game's and the flare's own.
      {&kGame, {"--seed=-5.5", "--narrow", "--save-dir=/"}},
      {&kGame, {"--seed", "-5"}},
      {&kGame, {"--seed=nan"}},
      {&kGame, {"--save-dir=/nonexistent/saves"}},
      {&kGame, {"--save-dir=/dev/null"}},
      {&kFlare, {"--frames=9", "--time=86399.5", "--window", "--pixel-format=bgr24"}},
      {&kFlare, {"--pixel-format=RGB24"}},
      {&kFlare, {"--display=terminal"}},
      {&kFlare, {"--dump=-", "--frames=2"}},
  };
  for (const Line& line : lines) {
    const std::vector<const char*> words = argv(line);
    // All rows share the same checks, so a failure needs the arguments beside it to show which row
    // it came from.
    SCOPED_TRACE(testing::PrintToString(line.args));
    // Each parser gets a fresh object of its own, so nothing carries over from the row before and
    // neither can see what the other stored.
    CommandLine cli11(*line.program);
    CommandLine byHand(*line.program);
    // Index 0 belongs to CLI11 and 1 to the parser by hand. Both pairs start out equal, false and
    // empty, so for programs other than kFlare the last two checks hold by themselves.
    bool windows[2] = {};
    std::string layouts[2];
    if (line.program == &kFlare) {
      addOwnOptions(cli11, windows[0], layouts[0]);
      addOwnOptions(byHand, windows[1], layouts[1]);
    }
    // The count includes the program's name: a row without arguments gives 1, not 0.
    const int argc = static_cast<int>(words.size());
    const Parsed expected = host::parseWithCli11(cli11.table(), argc, words.data());
    const Parsed parsed = host::parseByHand(byHand.table(), argc, words.data());
    EXPECT_EQ(static_cast<int>(parsed.ask), static_cast<int>(expected.ask));
    EXPECT_EQ(parsed.error, expected.error);
    // This runs for refused lines too, so after --passes=1 --foo --bar both must leave the same
    // options behind. A failure says only that they differ, not in which option.
    EXPECT_TRUE(byHand.options() == cli11.options());
    EXPECT_EQ(windows[1], windows[0]);
    EXPECT_EQ(layouts[1], layouts[0]);
  }
}

}  // namespace
