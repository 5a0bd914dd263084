// The one parser of the command line (getopt_long under the table's rules):
// what each command line asks for, and the words of a refusal, in every
// build alike; and the values a run is given.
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
using Ask = host::Parsed::Ask;

// The three programs differ in the options they switch on, so the same word can be valid for one
// and unknown to another: --seed=1 is refused as not expected here, while kGame takes --seed=-5.5.
// Tests pick a program by its address.
const ProgramInfo kEffect{
    .name = "sodweave", .summary = "Bands", .usesPasses = true, .helpEpilogue = "Ends."};
const ProgramInfo kGame{.name = "tarnhollow",
                        .summary = "A game",
                        .usesSeed = true,
                        .usesSaveDir = true,
                        .usesNarrow = true,
                        .helpEpilogue = "Keys."};
// With textScreen false the terminal is no choice of --display: the refusal lists only auto,
// window and headless.
const ProgramInfo kFlare{.name = "winglow",
                         .summary = "A flare",
                         .usesFrames = true,
                         .usesTime = true,
                         .textScreen = false,
                         .helpEpilogue = "Escape."};

// One command line and what must come of it. args leaves out the program's name, which argv() puts
// in front.
struct Line {
  const ProgramInfo* program;
  std::vector<std::string> args;
  Ask ask;
  // Compared word for word; it stays empty for Run, Help and Version, so a message left beside an
  // accepted line fails too.
  std::string error;
};

// The words point into the strings of line and of its program, so both must outlive the vector. No
// null pointer closes the list; the parser gets the count instead.
std::vector<const char*> argv(const Line& line) {
  std::vector<const char*> words{line.program->name.c_str()};
  for (const std::string& arg : line.args) words.push_back(arg.c_str());
  return words;
}

// A program's own options, as winglow declares them.
void addOwnOptions(CommandLine& commandLine, bool& window, std::string& layout) {
  // Both variables are bound by reference and written by the parse, so they must still exist
  // whenever the command line is parsed.
  commandLine.addFlag("--window", window, "in a window");
  // The choices are matched with their case: RGB24 is refused, although --display takes HEADLESS.
  commandLine.addChoice("--pixel-format", layout, {"rgb24", "bgr24"}, "LAYOUT", "the layout");
}

// The count includes the program's name, so {"--speed", "12.5"} is passed as 3 words. The values
// end up in commandLine, and the result says only what was asked or why it was refused.
Parsed parse(const Line& line, CommandLine& commandLine) {
  const std::vector<const char*> words = argv(line);
  return host::parseCommandLine(commandLine.table(), static_cast<int>(words.size()), words.data());
}

// Where a line asks for several things or breaks several rules, the table also fixes which one
// wins. --version beats --help and even a bad value; --help beats an unknown option and a missing
// --keys, but not a bad value. Among refusals, a missing value comes before a bad one, a bad one
// before a repeated option, and both a bad value and a missing --keys before an unknown argument.
TEST(CommandLine, EachLineAsksForWhatItSays) {
  // Unexpected arguments are listed last first: --foo --bar is reported as "--bar --foo", and "--
  // x y" as "y x --". A valued option may stand once only, whereas the flag --fullscreen may be
  // repeated.
  const Line lines[] = {
      {&kEffect, {}, Ask::Run, ""},
      {&kEffect, {"--passes=5", "--display=HEADLESS", "--scale", "3"}, Ask::Run, ""},
      {&kEffect, {"--passes", "5", "--keys=/dev/null", "--key-delay=7", "--dump=-"}, Ask::Run, ""},
      {&kEffect, {"--speed=fast", "--window-id=0x2a", "--root"}, Ask::Run, ""},
      {&kEffect, {"--speed", "12.5"}, Ask::Run, ""},
      {&kEffect, {"--speed=MAX"}, Ask::Run, ""},
      {&kEffect,
       {"--speed=0"},
       Ask::Refused,
       "--speed: wants passes a second (0.001 to 1e9) or slow, normal, fast, max, not '0'"},
      {&kEffect,
       {"--window-id=0"},
       Ask::Refused,
       "--window-id: wants an X window id, a whole number above 0 (decimal, or hex after 0x), "
       "not '0'"},
      {&kFlare, {"--root", "--window-id=77"}, Ask::Run, ""},
      {&kEffect,
       {"--passes=x"},
       Ask::Refused,
       "--passes: wants a whole number of 1 or more, not 'x'"},
      {&kEffect,
       {"--passes==5"},
       Ask::Refused,
       "--passes: wants a whole number of 1 or more, not '=5'"},
      {&kEffect,
       {"--passes="},
       Ask::Refused,
       "--passes: wants a whole number of 1 or more, not ''"},
      {&kEffect, {"--dump=", "--passes=1"}, Ask::Refused, "--dump: wants a file, not ''"},
      {&kEffect, {"--passes"}, Ask::Refused, "--passes: 1 required N missing"},
      {&kEffect, {"--passes=x", "--dump"}, Ask::Refused, "--dump: 1 required FILE missing"},
      {&kEffect,
       {"--passes=1", "--passes=2"},
       Ask::Refused,
       "--passes: At Most 1 required but received 2"},
      {&kEffect,
       {"--passes=x", "--passes=y"},
       Ask::Refused,
       "--passes: wants a whole number of 1 or more, not 'x'"},
      {&kEffect,
       {"--display=Window", "--display=window"},
       Ask::Refused,
       "--display: At Most 1 required but received 2"},
      {&kEffect,
       {"--scale", "-5"},
       Ask::Refused,
       "--scale: wants a whole number from 1 to 16, not '-5'"},
      {&kEffect, {"--dump", "--passes=3"}, Ask::Run, ""},
      {&kEffect, {"--fullscreen=no"}, Ask::Run, ""},
      {&kEffect, {"--fullscreen", "--fullscreen=off", "--fullscreen=1"}, Ask::Run, ""},
      {&kEffect, {"--fullscreen=maybe"}, Ask::Refused, "Could not convert: --fullscreen = maybe"},
      {&kEffect,
       {"--keys=/nonexistent/keys"},
       Ask::Refused,
       "--keys: cannot read /nonexistent/keys: there is no such file"},
      {&kEffect, {"--key-delay=5"}, Ask::Refused, "--key-delay requires --keys"},
      {&kEffect, {"--key-delay=5", "--foo"}, Ask::Refused, "--key-delay requires --keys"},
      {&kEffect, {"-h"}, Ask::Help, ""},
      {&kEffect, {"--help=1"}, Ask::Help, ""},
      {&kEffect,
       {"--help", "--passes=x"},
       Ask::Refused,
       "--passes: wants a whole number of 1 or more, not 'x'"},
      {&kEffect, {"--foo", "--help"}, Ask::Help, ""},
      {&kEffect, {"--key-delay=5", "--help"}, Ask::Help, ""},
      {&kEffect, {"--passes=x", "--version"}, Ask::Version, ""},
      {&kEffect, {"--help", "--version"}, Ask::Version, ""},
      {&kEffect, {"--foo"}, Ask::Refused, "The following argument was not expected: --foo"},
      {&kEffect,
       {"--Passes=1"},
       Ask::Refused,
       "The following argument was not expected: --Passes=1"},
      {&kEffect, {"bar"}, Ask::Refused, "The following argument was not expected: bar"},
      {&kEffect, {"-"}, Ask::Refused, "The following argument was not expected: -"},
      {&kEffect, {"-x"}, Ask::Refused, "The following argument was not expected: -x"},
      {&kEffect, {"--=x"}, Ask::Refused, "The following argument was not expected: --=x"},
      {&kEffect,
       {"--passes=1", "--foo", "--bar"},
       Ask::Refused,
       "The following arguments were not expected: --bar --foo"},
      {&kEffect,
       {"--passes=1", "--", "x", "y"},
       Ask::Refused,
       "The following arguments were not expected: y x --"},
      {&kEffect,
       {"--passes=0", "--foo"},
       Ask::Refused,
       "--passes: wants a whole number of 1 or more, not '0'"},
      {&kEffect, {"--seed=1"}, Ask::Refused, "The following argument was not expected: --seed=1"},
      {&kGame, {"--seed=-5.5", "--narrow", "--save-dir=/"}, Ask::Run, ""},
      {&kGame, {"--seed", "-5"}, Ask::Run, ""},
      {&kGame, {"--seed=nan"}, Ask::Refused, "--seed: wants a number, not 'nan'"},
      {&kGame,
       {"--save-dir=/nonexistent/saves"},
       Ask::Refused,
       "--save-dir: Directory does not exist: /nonexistent/saves"},
      {&kGame,
       {"--save-dir=/dev/null"},
       Ask::Refused,
       "--save-dir: Directory is actually a file: /dev/null"},
      {&kFlare, {"--frames=9", "--time=86399.5", "--window", "--pixel-format=bgr24"}, Ask::Run, ""},
      {&kFlare,
       {"--pixel-format=RGB24"},
       Ask::Refused,
       "--pixel-format: wants one of rgb24, bgr24, not 'RGB24'"},
      {&kFlare,
       {"--display=terminal"},
       Ask::Refused,
       "--display: wants one of auto, window, headless, not 'terminal'"},
      {&kFlare, {"--dump=-", "--frames=2"}, Ask::Run, ""},
      // An option is written out whole: a prefix is no option, and the value
      // it would have taken is an argument of its own.
      {&kEffect, {"--pass=5"}, Ask::Refused, "The following argument was not expected: --pass=5"},
      {&kEffect,
       {"--pass", "5"},
       Ask::Refused,
       "The following arguments were not expected: 5 --pass"},
      {&kEffect,
       {"--dump-t=-"},
       Ask::Refused,
       "The following argument was not expected: --dump-t=-"},
      {&kEffect, {"-hx"}, Ask::Refused, "The following argument was not expected: -hx"},
      {&kEffect, {"--version=x"}, Ask::Version, ""},
      {&kEffect,
       {"--fullscreen", "no"},
       Ask::Refused,
       "The following argument was not expected: no"},
  };
  for (const Line& line : lines) {
    // All lines share the same checks below, so the trace is what tells which arguments failed.
    SCOPED_TRACE(testing::PrintToString(line.args));
    // A new object for each line keeps values and own options from leaking into the next one.
    CommandLine commandLine(*line.program);
    bool window = false;
    std::string layout;
    // The options have to be added before the first parse, and once only, since both turns share
    // the object.
    if (line.program == &kFlare) addOwnOptions(commandLine, window, layout);
    // Twice on one command line object: a parse starts afresh whatever the
    // last one left in the C library's state.
    for (int turn = 0; turn < 2; ++turn) {
      // If the count of an option survived the first turn, a single --passes=5 would be seen twice
      // by the second and refused with "At Most 1 required but received 2".
      const Parsed parsed = parse(line, commandLine);
      // The cast makes a failure print the two values as plain numbers.
      EXPECT_EQ(static_cast<int>(parsed.ask), static_cast<int>(line.ask));
      EXPECT_EQ(parsed.error, line.error);
    }
  }
}

// Each case starts from default options, applies its own changes and compares the whole set, so an
// option that also disturbs a field it should leave alone fails as well.
TEST(CommandLine, ARunGetsTheValuesGiven) {
  using host::RunOptions;
  struct Case {
    Line line;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    void (*want)(RunOptions&);  // what differs from the defaults
  };
  const Case cases[] = {
      {{&kEffect, {"--passes=5", "--display=HEADLESS", "--scale", "3"}, Ask::Run, ""},
       [](RunOptions& o) {
         // The value was written HEADLESS; the choice is found whatever its case.
         o.display = host::DisplayKind::Headless;
         o.passes = 5;
         o.scale = 3;
       }},
      {{&kEffect, {"--passes", "5", "--keys=/dev/null", "--key-delay=7", "--dump=-"}, Ask::Run, ""},
       [](RunOptions& o) {
         o.keysFile = "/dev/null";
         o.dumpFile = "-";
         o.keyDelay = 7;
         o.passes = 5;
       }},
      // A valued option takes what follows, whatever it is.
      {{&kEffect, {"--dump", "--passes=3"}, Ask::Run, ""},
       [](RunOptions& o) { o.dumpFile = "--passes=3"; }},
      // A flag's last word counts.
      {{&kEffect, {"--fullscreen", "--fullscreen=off"}, Ask::Run, ""}, [](RunOptions&) {}},
      {{&kEffect, {"--fullscreen=off", "--fullscreen=yes"}, Ask::Run, ""},
       [](RunOptions& o) { o.fullscreen = true; }},
      {{&kGame, {"--seed", "-5", "--narrow", "--save-dir=/"}, Ask::Run, ""},
       [](RunOptions& o) {
         // The -5 stood as a word of its own: the dash doesn't make it an option, because --seed
         // takes the next word as its value.
         o.seed = -5.0;
         o.saveDir = "/";
         o.narrow = true;
       }},
      {{&kFlare,
        {"--frames=9", "--time=86399.5", "--window", "--pixel-format=bgr24"},
        Ask::Run,
        ""},
       [](RunOptions& o) {
         o.frames = 9;
         o.time = 86399.5;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.line.args));
    CommandLine commandLine(*c.line.program);
    bool window = false;
    std::string layout;
    // Without this, --window and --pixel-format would be refused as unexpected and the flare's
    // case would stop at the assertion below.
    if (c.line.program == &kFlare) addOwnOptions(commandLine, window, layout);
    const Parsed parsed = parse(c.line, commandLine);
    // The values mean something only after an accepted line, so a refusal ends the test here and
    // shows its message.
    ASSERT_EQ(static_cast<int>(parsed.ask), static_cast<int>(Ask::Run)) << parsed.error;
    RunOptions want;
    c.want(want);
    // A mismatch doesn't say which field differs; the trace gives the arguments to start from.
    EXPECT_TRUE(commandLine.options() == want);
    // The flare's own options, given on its line only.
    EXPECT_EQ(window, c.line.program == &kFlare);
    // For the other programs the variables were never bound, so they keep their initial false and
    // empty string.
    EXPECT_EQ(layout, c.line.program == &kFlare ? "bgr24" : "");
  }
}

}  // namespace

namespace {

// Where a run draws as a screen saver, and at what pace an effect runs.
TEST(SaverRole, TheWindowGivenOrNamedAndThePace) {
  using host::DisplayKind;
  using host::RunOptions;
  using host::SaverTarget;
  // saverWindow is the text a screen saver hands over, null when there is none. An empty target
  // means the run doesn't draw into a saver's window.
  struct Case {
    RunOptions options;
    const char* saverWindow;
    std::optional<SaverTarget> target;
  };
  // Builds default options with one change applied, so each row of the table shows just what
  // matters to it.
  const auto with = [](auto change) {
    RunOptions o;
    change(o);
    return o;
  };
  // A target of 0 comes from --root with no window named; once a window is named, its number is
  // used, with 0x10 read as 16. Text that is no window id gives no target, just like a null
  // pointer.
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

  // none keeps the default, in which no speed was asked for; that has to stay distinct from max,
  // whose speed of 0 is a request.
  RunOptions none, max, slow;
  max.speed = 0;
  slow.speed = host::kSlowSpeed;
  EXPECT_EQ(host::effectSpeed(none, false), std::nullopt);
  // The saver's pace only fills in for a speed that wasn't given.
  EXPECT_EQ(host::effectSpeed(none, true), host::kSaverSpeed);
  // An explicit 0 means no pacing, and it holds in a saver too; taking it for "not given" would
  // bring back kSaverSpeed.
  EXPECT_EQ(host::effectSpeed(max, true), std::nullopt);
  EXPECT_EQ(host::effectSpeed(slow, false), host::kSlowSpeed);
  // Hex digits are read in either case: 0x2A is 2 * 16 + 10 = 42.
  EXPECT_EQ(host::windowIdValue("0x2A"), 42u);
  EXPECT_EQ(host::windowIdValue("42"), 42u);
  // 0 is the answer for text that is no id, which is why 0 itself can't be given as one. The
  // samples cover empty text, either sign, a prefix with no digits, a stray letter after a digit,
  // and 0x100000000, one more than 32 bits can hold.
  for (const char* refused : {"", "-1", "+4", "0x", "4x", "0x100000000"})
    EXPECT_EQ(host::windowIdValue(refused), 0u) << refused;
}

}  // namespace
