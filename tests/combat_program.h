// Whole runs of tarnhollow, headless with a seed and a key script, and the
// screen they end on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/dump_screen.h"
#include "tests/program_runner.h"

namespace rules_testing {

struct EndScreen : testing_support::DumpScreen {
  int exitStatus = -1;
};

inline EndScreen runTarnhollow(int seed, const std::string& keys, const std::string& name) {
  const std::string file = testing_support::writeTempFile(name + ".keys", keys);
  const testing_support::ProgramRun run = testing_support::runProgram(
      "tarnhollow",
      {"--display=headless", "--seed=" + std::to_string(seed), "--keys=" + file, "--dump=-"});
  EndScreen screen;
  static_cast<testing_support::DumpScreen&>(screen) = testing_support::readDumpScreen(run.out);
  screen.exitStatus = run.exitStatus;
  EXPECT_EQ(screen.rowsRead, 25) << run.out << run.err;
  return screen;
}

inline std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// What follows each jump of a scripted walk. Every key is harmless where it
// is not wanted: Y storms a lair, D trains defense at the camp, each pause
// takes one space (the U then being ignored) and at a fight's prompt the U
// turns on the attacks; L leaves a building or opens the load prompt, which
// Esc cancels; in town Esc asks to save, and N declines.
inline const std::string kBoldSteps = "YD" + repeat(" U", 150) + "L{Esc}N";
// The same walk, but running from every fight.
inline const std::string kTimidSteps = "N" + repeat(" R", 80) + " L{Esc}N";

inline std::string walk(const std::vector<std::string>& arrows, const std::string& steps) {
  std::string keys;
  for (const std::string& a : arrows) keys += "{" + a + "}" + steps;
  return keys;
}

}  // namespace rules_testing
