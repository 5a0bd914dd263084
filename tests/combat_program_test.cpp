// Fights and lairs in whole runs: seed 1 puts a monster in the hero's way
// three jumps out of town, and a lair four jumps away.
#include "tests/combat_program.h"

#include <gtest/gtest.h>

namespace {

using rules_testing::EndScreen;
using rules_testing::kBoldSteps;
using rules_testing::kTimidSteps;
using rules_testing::repeat;
using rules_testing::runTarnhollow;
using rules_testing::walk;

const std::vector<std::string> kToTheMonster = {"Up", "Up", "Down"};

TEST(FightProgram, OpeningOfTheFight) {
  // Two jumps, then the third lands beside the monster: the announcement,
  // then the opponent and the combat line.
  const std::string keys = "Bob{Enter}" + walk({"Up", "Up"}, kBoldSteps) + "{Down}";
  const EndScreen announced = runTarnhollow(1, keys, "announced");
  EXPECT_EQ(announced.row(24), "A monster attacks!");
  const EndScreen opened = runTarnhollow(1, keys + " ", "opened");
  EXPECT_EQ(opened.row(24).substr(0, 10), "A level 1 ");
  EXPECT_EQ(opened.row(24).substr(opened.row(24).size() - 13), " approaches..");
  const EndScreen drawn = runTarnhollow(1, keys + "  ", "drawn");
  EXPECT_NE(drawn.row(23).find(" Mon:"), std::string::npos) << drawn.row(23);
  bool opponentShown = false;
  for (int r = 2; r <= 21; ++r)
    for (int c = 2; c <= 39; ++c)
      opponentShown = opponentShown || (drawn.cells[r][c] == std::pair{234, 12});
  EXPECT_TRUE(opponentShown);
}

TEST(FightProgram, WonFledAndLair) {
  struct Case {
    const char* name;
    std::vector<std::string> arrows;
    std::string steps;
    int row;
    std::string line;
  };
  const Case cases[] = {
      {"won", kToTheMonster, kBoldSteps, 8, "1 monsters have fell to your blade."},
      {"won, paid", kToTheMonster, kBoldSteps, 5, "Total gold found: 3"},
      {"fled", kToTheMonster, kTimidSteps, 12, "Lairs destroyed: 0  Times fled: 1"},
      {"fled, no kill", kToTheMonster, kTimidSteps, 8, "0 monsters have fell to your blade."},
      {"lair",
       {"Down", "Left", "Left", "Right"},
       kBoldSteps,
       12,
       "Lairs destroyed: 1  Times fled: 0"},
  };
  for (const Case& c : cases) {
    // H shows the record, and the run ends waiting for the space bar.
    const EndScreen screen = runTarnhollow(1, "Bob{Enter}" + walk(c.arrows, c.steps) + "H", c.name);
    EXPECT_EQ(screen.exitStatus, 0) << c.name;
    EXPECT_EQ(screen.row(c.row), c.line) << c.name;
  }
}

TEST(FightProgram, DeathEndsTheGame) {
  // Out of town, 146 searches leave 3 health; the jump to the monster costs
  // one more, and the hero only casts the spell he does not have.
  const std::string keys = "Bob{Enter}" + walk({"Up", "Up"}, kBoldSteps) + repeat("S ", 146) +
                           "{Down}" + repeat("S ", 17);
  const EndScreen dying = runTarnhollow(1, keys, "dying");
  EXPECT_EQ(dying.row(24), "Looks like your luck ran out...");
  EXPECT_EQ(dying.colour(24, 1), 12);
  EXPECT_EQ(dying.row(11).substr(14, 12), " GAME  OVER ");
  EXPECT_EQ(dying.row(23).substr(0, 3),
            "[\x03"
            "0");
  const EndScreen ended = runTarnhollow(1, keys + " x", "dead");
  EXPECT_EQ(ended.exitStatus, 0);
  EXPECT_EQ(ended.row(1), "Thanks for playing!  Final stats:");
  EXPECT_EQ(ended.row(3), "Bob  Level:1");
}

}  // namespace
