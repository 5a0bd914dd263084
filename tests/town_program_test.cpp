// The town in whole runs on seed 1: the camp's duel, the elder's reward and
// retiring.
#include <gtest/gtest.h>

#include "tests/combat_program.h"

namespace {

using rules_testing::EndScreen;
using rules_testing::kBoldSteps;
using rules_testing::runTarnhollow;
using rules_testing::walk;

TEST(TownProgram, DuelAndLevelUp) {
  struct Case {
    const char* name;
    std::vector<std::string> arrows;
    int row;
    std::string line;
  };
  const Case cases[] = {
      // Eight jumps earn 27 gold; five more reach the camp, where D costs 22
      // and a duel.
      {"duel",
       {"Up", "Up", "Down", "Left", "Left", "Right", "Up", "Left", "Down", "Right", "Right",
        "Right", "Right"},
       10,
       "You have won 1 duels."},
      {"duel, trained",
       {"Up", "Up", "Down", "Left", "Left", "Right", "Up", "Left", "Down", "Right", "Right",
        "Right", "Right"},
       3,
       "Attack: 1  Defense: 2"},
      // The lair torched, then home to the elder.
      {"level", {"Down", "Left", "Left", "Right", "Left", "Down", "Left"}, 1, "Bob  Level:2"},
  };
  for (const Case& c : cases) {
    const EndScreen screen =
        runTarnhollow(1, "Bob{Enter}" + walk(c.arrows, kBoldSteps) + "H", c.name);
    EXPECT_EQ(screen.row(c.row), c.line) << c.name;
  }
}

TEST(TownProgram, Retiring) {
  // Three steps from the start to the elder's hut; the spaces are for a
  // peasant who might speak on the way.
  const std::string keys = "Bob{Enter}{Down} {Right} {Down} RY";
  const EndScreen asked = runTarnhollow(1, "Bob{Enter}{Down} {Right} {Down} R", "asked");
  EXPECT_EQ(asked.row(23), "Thine Elder's Hut");
  EXPECT_EQ(asked.row(24), "Are you sure?  We'll be helpless! (Y/N)");
  const EndScreen retired = runTarnhollow(1, keys, "retired");
  EXPECT_EQ(retired.row(24), "There goes another good one...");
  EXPECT_EQ(retired.row(11).substr(14, 12), " GAME  OVER ");
  const EndScreen ended = runTarnhollow(1, keys + " ", "ended");
  EXPECT_EQ(ended.exitStatus, 0);
  EXPECT_EQ(ended.row(1), "Thanks for playing!  Final stats:");
}

}  // namespace
