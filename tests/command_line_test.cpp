// The two parsers of the command line, CLI11's (native) and the browser
// build's own, read the same table: for every command line they must ask
// for the same thing, say the same words and take the same values.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/option_table.h"
#include "host/options.h"
#include "host/saver_role.h"

namespace {

using host::CommandLine;
using host::Parsed;
using host::ProgramInfo;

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

struct Line {
  const ProgramInfo* program;
  std::vector<std::string> args;
};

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

TEST(CommandLine, BothParsersAgree) {
  const Line lines[] = {
      {&kEffect, {}},
      {&kEffect, {"--passes=5", "--display=HEADLESS", "--scale", "3"}},
      {&kEffect, {"--passes", "5", "--keys=/dev/null", "--key-delay=7", "--dump=-"}},
      // Values refused, missing, twice, or of a flag.
      {&kEffect, {"--speed=fast", "--window-id=0x2a", "--root"}},
      {&kEffect, {"--speed", "12.5"}},
      {&kEffect, {"--speed=MAX"}},
      {&kEffect, {"--speed=0"}},
      {&kFlare, {"--root", "--window-id=77"}},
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
    SCOPED_TRACE(testing::PrintToString(line.args));
    CommandLine cli11(*line.program);
    CommandLine byHand(*line.program);
    bool windows[2] = {};
    std::string layouts[2];
    if (line.program == &kFlare) {
      addOwnOptions(cli11, windows[0], layouts[0]);
      addOwnOptions(byHand, windows[1], layouts[1]);
    }
    const int argc = static_cast<int>(words.size());
    const Parsed expected = host::parseWithCli11(cli11.table(), argc, words.data());
    const Parsed parsed = host::parseByHand(byHand.table(), argc, words.data());
    EXPECT_EQ(static_cast<int>(parsed.ask), static_cast<int>(expected.ask));
    EXPECT_EQ(parsed.error, expected.error);
    EXPECT_TRUE(byHand.options() == cli11.options());
    EXPECT_EQ(windows[1], windows[0]);
    EXPECT_EQ(layouts[1], layouts[0]);
  }
}

}  // namespace

namespace {

// Where a run draws as a screen saver, and at what pace an effect runs.
TEST(SaverRole, TheWindowGivenOrNamedAndThePace) {
  using host::DisplayKind;
  using host::RunOptions;
  using host::SaverTarget;
  struct Case {
    RunOptions options;
    const char* saverWindow;
    std::optional<SaverTarget> target;
  };
  const auto with = [](auto change) {
    RunOptions o;
    change(o);
    return o;
  };
  const Case cases[] = {
      {{}, nullptr, std::nullopt},
      // XScreenSaver names its window; the program draws there, in any
      // display but a terminal or none.
      {{}, "0x400007", SaverTarget{0x400007}},
      {with([](RunOptions& o) { o.display = DisplayKind::Window; }), "12", SaverTarget{12}},
      {with([](RunOptions& o) { o.display = DisplayKind::Terminal; }), "12", std::nullopt},
      {with([](RunOptions& o) { o.display = DisplayKind::Headless; }), "12", std::nullopt},
      {{}, "not a window", std::nullopt},
      // --root is the screen saver's window where there is one.
      {with([](RunOptions& o) { o.root = true; }), nullptr, SaverTarget{0}},
      {with([](RunOptions& o) { o.root = true; }), "0x10", SaverTarget{16}},
      // --window-id wins over both.
      {with([](RunOptions& o) {
         o.root = true;
         o.windowId = 99;
       }),
       "0x10", SaverTarget{99}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::saverTarget(c.options, c.saverWindow), c.target)
        << (c.saverWindow ? c.saverWindow : "(none)");

  RunOptions none, max, slow;
  max.speed = 0;
  slow.speed = host::kSlowSpeed;
  EXPECT_EQ(host::effectSpeed(none, false), std::nullopt);
  EXPECT_EQ(host::effectSpeed(none, true), host::kSaverSpeed);
  EXPECT_EQ(host::effectSpeed(max, true), std::nullopt);
  EXPECT_EQ(host::effectSpeed(slow, false), host::kSlowSpeed);
  EXPECT_EQ(host::windowIdValue("0x2A"), 42u);
  EXPECT_EQ(host::windowIdValue("42"), 42u);
  for (const char* refused : {"", "-1", "+4", "0x", "4x", "0x100000000"})
    EXPECT_EQ(host::windowIdValue(refused), 0u) << refused;
}

}  // namespace
