// Whole runs of tarnhollow, headless with a seed and a key script, and the
// screen they end on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/numeric.h"
#include "tests/program_runner.h"

namespace rules_testing {

struct EndScreen {
  int exitStatus = -1;
  // cells[row][col] = {glyph, colour}, both from 1.
  std::vector<std::vector<std::pair<int, int>>> cells;

  std::string row(int r) const {
    std::string s;
    for (int c = 1; c <= 40; ++c) s += static_cast<char>(cells[r][c].first);
    return pc::rtrim(s);
  }
  int colour(int r, int c) const { return cells[r][c].second; }
  bool shows(const std::string& text) const {
    for (int r = 1; r <= 25; ++r)
      if (row(r).find(text) != std::string::npos) return true;
    return false;
  }
};

inline EndScreen runTarnhollow(int seed, const std::string& keys, const std::string& name) {
  const std::string file = testing_support::writeTempFile(name + ".keys", keys);
  const testing_support::ProgramRun run = testing_support::runProgram(
      "tarnhollow",
      {"--display=headless", "--seed=" + std::to_string(seed), "--keys=" + file, "--dump=-"});
  EndScreen screen;
  screen.exitStatus = run.exitStatus;
  screen.cells.assign(26, std::vector<std::pair<int, int>>(41, {32, 0}));
  int row = 0;
  size_t start = 0;
  while (start < run.out.size() && row < 25) {
    size_t end = run.out.find('\n', start);
    if (end == std::string::npos) end = run.out.size();
    const std::string line = run.out.substr(start, end - start);
    start = end + 1;
    if (line.size() != 160 || line.find_first_not_of("0123456789abcdef") != std::string::npos)
      continue;
    ++row;
    for (int c = 0; c < 40; ++c) {
      const int glyph = std::stoi(line.substr(static_cast<size_t>(c) * 4, 2), nullptr, 16);
      const int colour = std::stoi(line.substr(static_cast<size_t>(c) * 4 + 2, 2), nullptr, 16);
      screen.cells[row][c + 1] = {glyph, colour};
    }
  }
  EXPECT_EQ(row, 25) << run.out << run.err;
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
