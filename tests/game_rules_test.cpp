// The jump rule, the die roll, potions and the commands of the map.
#include <gtest/gtest.h>

#include "game/main_loop.h"
#include "game/screen.h"
#include "tests/game_fixture.h"

namespace {

using game::canMoveTo;
using game::GameState;
using game_testing::GameFixture;

// One state serves all the cases. The grid runs from 1 to 38 across and 1 to 20 down, so its two
// corners are accepted and the cells one step beyond each edge are refused.
TEST(CanMoveTo, OnlyTheGridAndPassableCodes) {
  GameState s;
  struct Case {
    int x, y;
    int16_t code;  // written at (x, y) when it is on the grid
    int16_t expected;
  };
  const Case cases[] = {
      {5, 5, game::TILE_TORCHED_LAIR, 1},
      {5, 5, game::TILE_EMPTY, 1},
      {5, 5, 9, 1},
      {5, 5, game::TILE_LAIR, 1},
      {5, 5, game::TILE_SPADE, 0},
      {5, 5, game::TILE_WATER, 0},
      {5, 5, game::TILE_CLUB, 0},
      {5, 5, game::TILE_STONE, 0},
      {5, 5, game::TILE_TOWN, 1},
      {5, 5, game::TILE_ELDER, 1},
      {1, 1, 3, 1},
      {38, 20, 3, 1},
      {0, 5, 3, 0},
      {39, 5, 3, 0},
      {5, 0, 3, 0},
      {5, 21, 3, 0},
      {-4, 5, 3, 0},
  };
  for (const Case& c : cases) {
    // Off-grid cases write no code, because there is no cell for tile() to refer to; there the
    // coordinates alone must cause the refusal.
    if (game::onMap(c.x, c.y)) s.tile(c.x, c.y) = c.code;
    EXPECT_EQ(canMoveTo(s, c.x, c.y), c.expected) << c.x << "," << c.y << " code " << c.code;
  }
}

class JumpTest : public GameFixture {};

// Calls jump directly, without a turn around it, so each case sees only the landing rules. Length
// and start code are set separately: "off the right edge" starts on a 9 but jumps 29, and 10 + 29
// = 39 is one past the last column.
TEST_F(JumpTest, LandingRules) {
  struct Case {
    const char* what;
    int16_t start;   // code of the hero's cell
    int16_t move;    // jump length
    int dx, dy;      // direction
    int16_t target;  // code of the landing cell (or of every cell on the way)
    bool lands;
    // A number or a torched lair is used up and becomes 0; town ground, buildings and lairs keep
    // their code. A refused jump changes nothing.
    int16_t leftBehind;  // code of the start cell afterwards
    int16_t health;      // health afterwards (150 before)
  };
  const Case cases[] = {
      {"number to number", 7, 7, 1, 0, 3, true, 0, 149},
      {"torched lair loses its mark", -1, 4, 0, 1, 2, true, 0, 149},
      {"onto a used-up cell", 6, 6, -1, 0, 0, true, 0, 149},
      {"onto a lair", 2, 2, 0, -1, game::TILE_LAIR, true, 0, 149},
      {"town to town is free", game::TILE_TOWN, 1, 1, 0, game::TILE_TOWN, true, game::TILE_TOWN,
       150},
      {"a building stays", game::TILE_INN, 1, 0, 1, game::TILE_TOWN, true, game::TILE_INN, 150},
      {"from a lair", game::TILE_LAIR, 3, 1, 0, 8, true, game::TILE_LAIR, 149},
      {"water blocks", 4, 4, 1, 0, game::TILE_WATER, false, 4, 150},
      {"scenery blocks", 4, 4, 0, -1, game::TILE_STONE, false, 4, 150},
      {"off the right edge", 9, 29, 1, 0, 5, false, 9, 150},
      {"off the top", 9, 10, 0, -1, 5, false, 9, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameState& s = g.state;
    s.heroX = 10;
    s.heroY = 10;
    s.health = 150;
    s.tile(10, 10) = c.start;
    s.move = c.move;
    const int tx = 10 + c.dx * c.move;
    const int ty = 10 + c.dy * c.move;
    if (game::onMap(tx, ty)) s.tile(tx, ty) = c.target;
    EXPECT_EQ(game::jump(g, c.dx, c.dy), c.lands);
    EXPECT_EQ(s.tile(10, 10), c.leftBehind);
    EXPECT_EQ(s.health, c.health);
    if (c.lands) {
      EXPECT_EQ(s.heroX, tx);
      EXPECT_EQ(s.heroY, ty);
      // The raw code of the landing cell becomes the next move, even for a lair or town; turning
      // town into a length of one is left to the turn.
      EXPECT_EQ(s.move, c.target);
      // The frame takes the first screen row and column, so map cell (x, y) is drawn at row y + 1,
      // column x + 1.
      EXPECT_EQ(con.screen().at(ty + 1, tx + 1).glyph, game::kHeroGlyph);
    } else {
      EXPECT_EQ(s.heroX, 10);
      EXPECT_EQ(s.heroY, 10);
      EXPECT_EQ(s.move, c.move);
    }
    // Both cells go back to plain land, or water left by one case could block a later one.
    s.tile(10, 10) = 5;
    if (game::onMap(tx, ty)) s.tile(tx, ty) = 5;
  }
}

// Water lies one cell away and scenery two cells away, yet a jump of 3 lands on (13, 10): the
// cells in between do not count.
TEST_F(JumpTest, OnlyTheLandingCellIsTested) {
  g.state.tile(11, 10) = game::TILE_WATER;
  g.state.tile(12, 10) = game::TILE_CLUB;
  g.state.move = 3;
  EXPECT_TRUE(game::jump(g, 1, 0));
  EXPECT_EQ(g.state.heroX, 13);
}

TEST_F(JumpTest, LandingShowsTheNextMove) {
  // The fixture starts at (10, 10) with a move of 5, so Down lands on this cell and its 4 becomes
  // the next move.
  g.state.tile(10, 15) = 4;
  keys("{Down}");
  game::playTurn(g);
  EXPECT_EQ(rowText(24), "Current move: 4");
  EXPECT_EQ(g.state.move, 4);
}

// The first turn plays the town code as a jump of one, from column 10 to 9. The second starts with
// a move of 0, which has to be rolled before the arrow key can be used.
TEST_F(JumpTest, TownReadsAsOneAndAnEmptyCellAsksForARoll) {
  g.state.tile(10, 10) = game::TILE_TOWN;
  g.state.move = game::TILE_TOWN;
  keys("{Left}");
  game::playTurn(g);
  EXPECT_EQ(g.state.heroX, 9);

  g.state.move = 0;
  // A copy set to the same state predicts the roll without disturbing the game's generator. The
  // roll is 1 to 9 and the hero stands in row 10, so the jump up lands on the map whatever comes
  // out.
  con.random().setState(777);
  pc::Random copy;
  copy.setState(777);
  int roll = 0;
  for (int i = 0; i < 100; ++i) roll = copy.pick(9) + 1;
  keys("x {Up}");
  game::playTurn(g);
  EXPECT_EQ(g.state.heroX, 9);
  EXPECT_EQ(g.state.heroY, 10 - roll);
}

TEST_F(JumpTest, StarvationEndsAtOnceBeforeTheLandingCellsEvent) {
  for (int16_t target : {int16_t{5}, game::TILE_LAIR}) {
    SCOPED_TRACE(target);
    // The first pass spends the last health point and uses up the start cell, so everything the
    // jump depends on is set again for the second target.
    g.state.heroX = 10;
    g.state.heroY = 4;
    g.state.tile(10, 4) = 3;
    g.state.tile(13, 4) = target;
    g.state.move = 3;
    g.state.health = 1;
    // More keys would answer a lair's question; the run must not read them.
    keys("{Right}YYYY");
    // Status 0 means the program was ended from inside the turn; a turn that merely returned would
    // give -1.
    EXPECT_EQ(endStatusOf([&] { game::playTurn(g); }), 0);
    EXPECT_EQ(g.state.health, 0);
    EXPECT_EQ(rowText(24), "Way to go, smart.. you starved to death.");
    EXPECT_EQ(rowText(11), std::string(14, ' ') + " GAME  OVER");
    EXPECT_EQ(con.screen().at(24, 1).attr, 12);
  }
}

// With one health point left, any charge would end the run. The -1 says the turn returned
// normally.
TEST_F(JumpTest, AJumpInTownNeverStarves) {
  g.state.tile(10, 10) = game::TILE_TOWN;
  g.state.tile(11, 10) = game::TILE_TOWN;
  g.state.move = game::TILE_TOWN;
  g.state.health = 1;
  keys("{Right}");
  EXPECT_EQ(endStatusOf([&] { game::playTurn(g); }), -1);
  EXPECT_EQ(g.state.health, 1);
}

TEST_F(GameFixture, RollMoveKeepsTheLastOfAHundredDraws) {
  for (uint32_t seedState : {0u, 12345u, 0xABCDEFu}) {
    con.random().setState(seedState);
    pc::Random copy;
    copy.setState(seedState);
    int last = 0;
    for (int i = 0; i < 100; ++i) last = copy.pick(9) + 1;
    keys("ab{Enter} ");
    game::rollMove(g);
    EXPECT_EQ(g.state.move, last);
    // Equal generator states prove that exactly a hundred draws were made, and that the ignored
    // keys a, b and Enter used none. Comparing the result alone would not tell.
    EXPECT_EQ(con.random().state(), copy.state());
    EXPECT_EQ(rowText(24), "Press space to roll: " + std::to_string(last));
  }
}

// A potion adds 20 health and the sum is capped at 250: 240 + 20 gives 250, not 260. The cap also
// lowers health that was already above it, so 300 falls to 250. Without a potion neither health
// nor the count of potions drunk changes.
TEST_F(GameFixture, Potions) {
  struct Case {
    int16_t health, potions;
    int16_t healthAfter, potionsAfter, drunk;
    const char* message;
  };
  const Case cases[] = {
      {100, 1, 120, 0, 1, "Oh yeah.. that's good. *hic*"},
      {240, 2, 250, 1, 1, "Oh yeah.. that's good. *hic*"},
      {300, 1, 250, 0, 1, "Oh yeah.. that's good. *hic*"},
      {100, 0, 100, 0, 0, "You have no potion to drink!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    g.state.health = c.health;
    g.state.potions = c.potions;
    g.state.potionsDrunk = 0;
    // The message waits for the space bar; x is read and ignored.
    keys("Px ");
    game::playTurn(g);
    EXPECT_EQ(g.state.health, c.healthAfter);
    EXPECT_EQ(g.state.potions, c.potionsAfter);
    EXPECT_EQ(g.state.potionsDrunk, c.drunk);
    EXPECT_EQ(rowText(24), "Current move: 5");
    // After a drink the status line must already carry the new health and potion count.
    if (c.drunk) {
      EXPECT_EQ(rowText(23), "[" + game::statusText(g.state) + "]");
    }
  }
}

// The first search takes health from 150 to 149; the second, with the hero's cell turned into
// town, leaves it at 149.
TEST_F(GameFixture, SearchCostsOneHealthOutsideTownOnly) {
  keys("S");
  game::playTurn(g);
  EXPECT_EQ(g.state.health, 149);
  g.state.tile(10, 10) = game::TILE_TOWN;
  keys("S");
  game::playTurn(g);
  EXPECT_EQ(g.state.health, 149);
}

TEST_F(GameFixture, EscOutsideTownAndUnstickWithAnOpenWayDoNothing) {
  // One script feeds both turns: Esc for the first, the slash for the second.
  keys("{Esc}/");
  game::playTurn(g);
  EXPECT_EQ(rowText(24), "");
  game::playTurn(g);
  EXPECT_EQ(g.state.magic, 0);
}

TEST_F(GameFixture, UnstickWithEveryWayShutOpensTheTownGateForFree) {
  // One jump of 5 in each direction ends on water or scenery; the only town
  // cell is far away.
  g.state.tile(10, 5) = game::TILE_WATER;
  g.state.tile(10, 15) = game::TILE_STONE;
  g.state.tile(15, 10) = game::TILE_CLUB;
  g.state.tile(5, 10) = game::TILE_SPADE;
  // With a single town cell on the map the gate has only one place to lead, so the hero's new
  // position can be tested exactly.
  g.state.tile(30, 18) = game::TILE_TOWN;
  keys("/ ");
  game::playTurn(g);
  EXPECT_EQ(g.state.magic, 0);
  EXPECT_EQ(g.state.heroX, 30);
  EXPECT_EQ(g.state.heroY, 18);
  EXPECT_EQ(g.state.move, game::TILE_TOWN);
  // The rescue must not count as learning the spell, just as it costs no magic.
  EXPECT_EQ(g.state.spellLearned[2], 0);
}

TEST_F(GameFixture, EscThenNoInTownReturnsToTheSameTurn) {
  g.state.tile(10, 10) = game::TILE_TOWN;
  g.state.move = game::TILE_TOWN;
  // Esc in town asks a question; x is not an answer and is skipped, and n declines.
  keys("{Esc}xn");
  game::playTurn(g);
  EXPECT_EQ(rowText(24), "");
  EXPECT_EQ(g.state.heroX, 10);
  // The turn has already turned the town code into a jump length of 1, and declining does not put
  // the code back.
  EXPECT_EQ(g.state.move, 1);
}

}  // namespace
