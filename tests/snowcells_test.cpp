// snowcells run whole: its screen after an exact number of steps, and the
// break.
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

}  // namespace
