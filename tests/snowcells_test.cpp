// snowcells run whole through the host, and the host's handling of the
// command line and key scripts.
#include <gtest/gtest.h>

#include "console/numeric.h"
#include "tests/program_runner.h"

namespace {

using testing_support::runProgram;
using testing_support::writeTempFile;

// The screen after n steps, computed without the console: the same draws
// and the same cell writes.
std::vector<std::string> expectedRows(long long steps) {
  std::vector<std::string> rows(50, std::string());
  std::vector<std::pair<uint8_t, uint8_t>> cells(80 * 50, {32, 7});
  pc::Random rng;
  static constexpr uint8_t kShades[] = {176, 177, 178, 219};
  for (long long s = 0; s < steps; ++s) {
    int col = 1 + rng.pick(78);
    int row = 1 + rng.pick(48);
    for (int test = 1; test <= 4; ++test)
      if (1 + rng.pick(4) == test) {
        cells[static_cast<size_t>((row - 1) * 80 + col - 1)] = {kShades[test - 1], 0x08};
        break;
      }
  }
  char hex[5];
  for (int r = 0; r < 50; ++r)
    for (int c = 0; c < 80; ++c) {
      auto [g, a] = cells[static_cast<size_t>(r * 80 + c)];
      std::snprintf(hex, sizeof hex, "%02x%02x", g, a);
      rows[static_cast<size_t>(r)] += hex;
    }
  return rows;
}

std::vector<std::string> dumpRows(const std::string& dump) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < dump.size()) {
    size_t end = dump.find('\n', start);
    lines.push_back(dump.substr(start, end - start));
    start = end + 1;
  }
  return {lines.begin() + 3, lines.end()};
}

TEST(Snowcells, ScreenAfterExactlyNStepsMatchesABareLoop) {
  for (long long steps : {1LL, 7LL, 3000LL}) {
    auto run = runProgram("snowcells",
                          {"--display=headless", "--passes=" + std::to_string(steps), "--dump=-"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 30), "screen mode=0 cols=80 rows=50\n");
    EXPECT_EQ(dumpRows(run.out), expectedRows(steps)) << steps;
  }
}

TEST(Snowcells, BreakFromAKeyScriptEndsWithStatusZero) {
  auto script = writeTempFile("break.keys", "{Break}");
  auto run = runProgram("snowcells", {"--display=headless", "--keys=" + script, "--dump=-"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  // "*Break*" in dark grey on black, where the cursor was.
  EXPECT_NE(run.out.find("2a0842087208650861086b082a08"), std::string::npos);
}

TEST(Host, BadCommandLinesAreRefusedWithStatusTwo) {
  const auto unknownKey = writeTempFile("unknown.keys", "ab\n{Jump}");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--frobnicate"}, "frobnicate"},
      {{"--display=paper"}, "paper"},
      {{"--passes=0"}, "--passes: wants a whole number of 1 or more, not '0'\n"},
      {{"--passes=lots"}, "--passes: wants a whole number of 1 or more, not 'lots'\n"},
      {{"--passes=2.5"}, "--passes: wants a whole number"},
      {{"--scale=17"}, "--scale: wants a whole number from 1 to 16, not '17'\n"},
      {{"--keys=/nonexistent/keys.txt"}, "keys"},
      {{"--display=headless", "--keys=" + unknownKey}, "unknown.keys:2:1: unknown key name {Jump}"},
      {{"--seed=3"}, "seed"},  // the effects take no seed
  };
  for (const Case& c : cases) {
    auto run = runProgram("snowcells", c.args);
    EXPECT_EQ(run.exitStatus, 2) << c.args[0];
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST(Host, AutoWithNeitherDesktopNorTerminalEndsAtTheFirstWaitForAKey) {
  // The runner gives no DISPLAY and no terminal: auto falls back on the
  // headless display, which has no keyboard, so the game's name prompt
  // ends the run instead of waiting for ever.
  auto run = runProgram("tarnhollow", {"--seed=1", "--dump=-"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, 31), "screen mode=13 cols=40 rows=25\n");
}

TEST(Host, HelpAndVersion) {
  auto help = runProgram("snowcells", {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_NE(help.out.find("--display"), std::string::npos);
  // Plain placeholders, not the parser's own type names.
  for (const char* shown : {"--keys FILE ", "--passes N ", "--scale N "})
    EXPECT_NE(help.out.find(shown), std::string::npos) << shown << "\n" << help.out;
  auto version = runProgram("snowcells", {"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_NE(version.out.find("snowcells"), std::string::npos);
}

TEST(Host, UnwritableDumpIsReported) {
  auto run = runProgram("snowcells",
                        {"--display=headless", "--passes=5", "--dump=/nonexistent/dir/d.txt"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.err.find("dump"), std::string::npos);
}

}  // namespace
