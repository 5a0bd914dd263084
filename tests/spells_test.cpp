// The spell menu in its three modes and what the spells do.
#include "game/spells.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/numeric.h"
#include "game/main_loop.h"
#include "game/state.h"
#include "tests/rules_fixture.h"

namespace {

using rules_testing::RulesFixture;

class SpellMenuTest : public RulesFixture {};

// Each case starts from a reset hero, learns the listed spells, queues its keys and checks the
// number chooseSpell gives back. Esc gives 0, so 0 can't be the number of a spell.
TEST_F(SpellMenuTest, StepsThroughTheSpellsOfItsMode) {
  struct Case {
    game::SpellMenu mode;
    std::vector<int> learned;
    const char* keys;
    int expected;
  };
  // The selection stops at either end instead of wrapping: with 1, 3 and 7 known on the map, three
  // Downs still give 3. Keys without a meaning here, like the "xq" before Down, are skipped. The
  // apothecary offers the nine spells whether learned or not, so seven or more Downs from the top
  // move on towards 9 and stay there. In a fight, spells 2 and 9 leave just 9 to choose.
  const Case cases[] = {
      {game::kMenuMap, {1, 3, 7}, "{Enter}", 1},
      {game::kMenuMap, {1, 3, 7}, "{Down}{Enter}", 3},
      {game::kMenuMap, {1, 3, 7}, "{Down}{Down}{Down}{Enter}", 3},
      {game::kMenuMap, {1, 3, 7}, "{Down}{Up}{Up}{Enter}", 1},
      {game::kMenuMap, {2, 6}, "xq{Down}{Enter}", 6},
      // The map menu starts on the first known spell of all nine but never
      // steps onto the attack spells.
      {game::kMenuMap, {8}, "{Enter}", 8},
      {game::kMenuMap, {8}, "{Up}{Down}{Enter}", 8},
      {game::kMenuMap, {4, 9}, "{Up}{Enter}", 4},
      {game::kMenuMap, {1, 3}, "{Down}{Esc}", 0},
      {game::kMenuApothecary, {}, "{Enter}", 1},
      {game::kMenuApothecary, {}, "{Down}{Down}{Enter}", 3},
      {game::kMenuApothecary, {}, "{Up}{Enter}", 1},
      {game::kMenuApothecary,
       {},
       "{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Enter}",
       9},
      {game::kMenuApothecary, {5}, "{Down}{Down}{Down}{Down}{Down}{Up}{Enter}", 5},
      {game::kMenuFight, {1, 5, 8}, "{Enter}", 5},
      {game::kMenuFight, {1, 5, 8}, "{Down}{Enter}", 8},
      {game::kMenuFight, {1, 5, 8}, "{Down}{Down}{Up}{Up}{Enter}", 5},
      {game::kMenuFight, {2, 9}, "{Up}{Enter}", 9},
      {game::kMenuFight, {6}, "{Esc}", 0},
  };
  for (const Case& c : cases) {
    // The cases share one game state. Without the reset, a spell learned in one case would add an
    // entry to the menu of the next.
    resetHero();
    for (int spell : c.learned) g.state.spellLearned[spell] = 1;
    keys(c.keys);
    // No case expects -1, so a result that was never assigned can't pass for the 0 of Esc.
    int chosen = -1;
    ASSERT_TRUE(returns([&] { chosen = game::chooseSpell(g, c.mode); })) << c.keys;
    EXPECT_EQ(chosen, c.expected) << "mode " << c.mode << " keys " << c.keys;
  }
}

// On the map and in a fight an entry ends in its cost in magic, at the apothecary in its price in
// dollars.
TEST_F(SpellMenuTest, EntriesShowCostsOrPrices) {
  struct Case {
    game::SpellMenu mode;
    const char* keys;
    std::string row;
  };
  // The literals are split after \x15 because a hex escape takes in as many hex digits as follow:
  // the digit of the cost would become part of the escape.
  const Case cases[] = {
      {game::kMenuMap, "",
       "Choose spell: Teleport       \x15"
       "1"},
      {game::kMenuApothecary, "{Down}{Down}{Down}{Down}{Down}{Down}{Down}",
       "Choose spell: Ball Lightning $150"},
      {game::kMenuFight, "{Down}",
       "Choose spell: Summon Dragon  \x15"
       "5"},
  };
  for (const Case& c : cases) {
    resetHero();
    g.state.spellLearned[1] = 1;
    g.state.spellLearned[5] = 1;
    g.state.spellLearned[9] = 1;
    keys(c.keys);
    // No Enter is queued, so the menu is still waiting when the keys run out and the call does not
    // return. Row 24 therefore still shows the selected entry.
    EXPECT_FALSE(returns([&] { game::chooseSpell(g, c.mode); }));
    EXPECT_EQ(rowText(24), c.row);
  }
}

// The menu gives its message in place of an entry and chooses nothing. Spells 1 to 4 don't count
// in a fight, even when all four are known.
TEST_F(SpellMenuTest, NothingToChoose) {
  struct Case {
    game::SpellMenu mode;
    std::vector<int> learned;
    std::string row;
  };
  const Case cases[] = {
      {game::kMenuMap, {}, "Choose spell: (No spells learned)"},
      {game::kMenuFight, {}, "Choose spell: (No combat spells)"},
      {game::kMenuFight, {1, 2, 3, 4}, "Choose spell: (No combat spells)"},
  };
  for (const Case& c : cases) {
    resetHero();
    for (int spell : c.learned) g.state.spellLearned[spell] = 1;
    keys("");
    EXPECT_FALSE(returns([&] { game::chooseSpell(g, c.mode); }));
    EXPECT_EQ(rowText(24), c.row);
    // The first call ran out of keys to leave the message on the screen; this second one gets keys
    // that let it finish, with 0 as the result, the same as for Esc.
    keys("x ");
    int chosen = -1;
    EXPECT_TRUE(returns([&] { chosen = game::chooseSpell(g, c.mode); }));
    EXPECT_EQ(chosen, 0);
  }
}

class CastTest : public RulesFixture {};

// Spell 5 adds 25 up to 300 and spell 6 adds 50 up to 500, so 290 becomes 300 and not 315. Health
// already above the limit is kept: 320 stays 320.
TEST_F(CastTest, HealingLimits) {
  struct Case {
    int spell, health, expected;
  };
  const Case cases[] = {
      {5, 100, 125}, {5, 290, 300}, {5, 300, 300}, {5, 320, 320},
      {6, 100, 150}, {6, 480, 500}, {6, 520, 520},
  };
  for (const Case& c : cases) {
    resetHero();
    g.state.health = static_cast<int16_t>(c.health);
    g.state.magic = 2;
    // The space ends the wait on the spell's message line. Without it the cast would not return.
    keys(" ");
    ASSERT_TRUE(returns([&] { game::castSpell(g, c.spell, 0); }));
    EXPECT_EQ(g.state.health, c.expected) << "spell " << c.spell << " at " << c.health;
    EXPECT_EQ(g.state.magic, c.spell == 5 ? 1 : 0) << "paid even at the limit";
  }
}

TEST_F(CastTest, TooLittleMagicChangesNothing) {
  g.state.magic = 2;
  g.state.health = 100;
  keys(" ");
  ASSERT_TRUE(returns([&] { game::castSpell(g, 4, 0); }));
  EXPECT_EQ(g.state.magic, 2);
  // With no key queued the refusal stays on the screen to be read. Spell 2 needs more than the 2
  // points the hero has, so he must not have moved either.
  keys("");
  EXPECT_FALSE(returns([&] { game::castSpell(g, 2, 0); }));
  EXPECT_EQ(rowText(24), "You should've bought magic first..");
  EXPECT_EQ(g.state.heroX, 10);
}

// The 17 passed to castSpell is what the line shows after "Mon:"; the casts made from the map pass
// 0. The line must be drawn after the spell has worked, with the health already raised and the
// magic already down to 0.
TEST_F(CastTest, HealingInAFightRedrawsTheCombatLine) {
  g.state.magic = 1;
  keys(" ");
  ASSERT_TRUE(returns([&] { game::castSpell(g, 5, 17); }));
  EXPECT_EQ(rowText(23),
            "[\x03"
            "175 $0 \x15"
            "0 \xeb"
            "1 A:1 D:1 Lvl:1 Mon:17]");
}

// Teleport lands anywhere but on water or scenery; the Town Gate only in
// town. The map is mostly impassable so that a faulty test would show.
TEST_F(CastTest, TeleportAndTownGateLandings) {
  for (int spell : {1, 2}) {
    for (uint32_t i = 0; i < 300; ++i) {
      resetHero();
      // The formula gives 11 to 14, the tiles no spell may land on: x = 1, y = 1 gives 11 + 10 % 4
      // = 13.
      for (int x = 1; x <= game::kMapWidth; ++x)
        for (int y = 1; y <= game::kMapHeight; ++y)
          g.state.tile(x, y) = static_cast<int16_t>(11 + (x * 7 + y * 3) % 4);
      // Five cells are open: (2,4), (9,7), (16,10), (23,13) and (30,16). Tiles 10 and 15 lie just
      // outside the closed range, so a limit that is off by one shows up. The hero starts on the
      // first of them.
      const int16_t open[] = {-1, 0, 3, 10, 15};
      for (int k = 0; k < 5; ++k) g.state.tile(2 + 7 * k, 4 + 3 * k) = open[k];
      g.state.heroX = 2;
      g.state.heroY = 4;
      g.state.magic = 3;
      seed(i * 65537u + 3u);
      keys(" ");
      ASSERT_TRUE(returns([&] { game::castSpell(g, spell, 0); }));
      const int16_t landed = g.state.heroTile();
      ASSERT_TRUE(landed <= 10 || landed >= 15) << landed;
      if (spell == 2) {
        ASSERT_EQ(landed, game::TILE_TOWN);
      }
      ASSERT_EQ(g.state.move, landed);
      // Map cell (x, y) is drawn at screen row y + 1, column x + 1, and glyph 1 is the hero.
      ASSERT_EQ(glyphAt(g.state.heroY + 1, g.state.heroX + 1), 1);
    }
  }
}

// With no town to find, the cast must still come back instead of searching for ever.
TEST_F(CastTest, TownGateWithoutATownLeavesTheHeroInPlace) {
  g.state.magic = 3;
  keys(" ");
  ASSERT_TRUE(returns([&] { game::castSpell(g, 2, 0); }));
  EXPECT_EQ(g.state.heroX, 10);
  EXPECT_EQ(g.state.heroY, 10);
  EXPECT_EQ(glyphAt(11, 11), 1);
}

// The spell reports the landing; the cast command opens the building.
TEST_F(CastTest, TeleportOntoABuildingOpensIt) {
  // The same draws both times, so both casts land on the same cell.
  const uint32_t start = con.random().state();
  // Rewinds the random numbers and rebuilds the map, since a cast uses up draws, moves the hero
  // and spends his magic. Apart from the hero's own cell, the apothecary is the one place that
  // isn't stone.
  auto onlyTheApothecary = [&] {
    seed(start);
    for (int x = 1; x <= game::kMapWidth; ++x)
      for (int y = 1; y <= game::kMapHeight; ++y) g.state.tile(x, y) = game::TILE_STONE;
    g.state.tile(10, 10) = 4;
    g.state.tile(30, 5) = game::TILE_APOTHECARY;
    g.state.heroX = 10;
    g.state.heroY = 10;
    g.state.magic = 1;
  };
  onlyTheApothecary();
  keys(" ");
  game::CastEnd end = game::CastEnd::Done;
  ASSERT_TRUE(returns([&] { end = game::castSpell(g, game::kTeleport, 0); }));
  EXPECT_EQ(end, game::CastEnd::OnBuilding);
  EXPECT_EQ(g.state.heroX, 30);

  onlyTheApothecary();
  g.state.spellLearned[game::kTeleport] = 1;
  // C starts the cast command, Enter takes Teleport, the only spell learned, and the space ends
  // its message. The turn doesn't return because the apothecary's counter then waits for a key.
  keys("C{Enter} ");
  EXPECT_FALSE(returns([&] { game::playTurn(g); }));
  EXPECT_EQ(g.state.heroX, 30);
  EXPECT_EQ(rowText(23), "Yon Apothecary $0");
  EXPECT_EQ(rowText(24), "Buy: (M)agic/(S)pell/(P)otion  (L)eave");
}

// The three casts together use up the 7 points, although the first and the last never return: the
// price is taken before the wait for the space bar.
TEST_F(CastTest, SensesMarkUntilTheSpaceBar) {
  g.state.magic = 7;
  g.state.caches[1] = {3, 4};
  g.state.caches[2] = {10, 10};  // under the hero
  g.state.monsters[5] = {20, 2};
  keys("");
  EXPECT_FALSE(returns([&] { game::castSpell(g, 3, 0); }));
  EXPECT_EQ(rowText(24), "You invoke your midas sense.. shiny.");
  EXPECT_EQ(glyphAt(5, 4), 155);
  EXPECT_EQ(glyphAt(11, 11), 155);
  keys(" ");
  EXPECT_TRUE(returns([&] { game::castSpell(g, 3, 0); }));
  EXPECT_EQ(glyphAt(5, 4), '5');
  EXPECT_EQ(glyphAt(11, 11), 1) << "the hero is drawn again over his cell";
  keys("");
  EXPECT_FALSE(returns([&] { game::castSpell(g, 4, 0); }));
  EXPECT_EQ(glyphAt(3, 21), 234);
  EXPECT_EQ(g.state.magic, 0);
}

// The menu is grey on the map and white elsewhere; a spell's line is grey on
// the map and white in a fight; the senses mark in yellow and cyan.
TEST_F(CastTest, Colours) {
  struct Case {
    const char* what;
    std::function<void()> run;
    int row, col, glyph, colour;
  };
  // The rows and columns of the marks are the map positions plus one: the cache at (3,4) shows at
  // row 5, column 4.
  const Case cases[] = {
      {"map menu", [&] { game::chooseSpell(g, game::kMenuMap); }, 24, 1, 'C', 7},
      {"counter menu", [&] { game::chooseSpell(g, game::kMenuApothecary); }, 24, 1, 'C', 15},
      {"fight menu", [&] { game::chooseSpell(g, game::kMenuFight); }, 24, 1, 'C', 15},
      {"map line", [&] { game::castSpell(g, 5, 0); }, 24, 1, 'Y', 7},
      {"fight line", [&] { game::castSpell(g, 5, 17); }, 24, 1, 'Y', 15},
      {"gold mark", [&] { game::castSpell(g, 3, 0); }, 5, 4, 155, 14},
      {"monster mark", [&] { game::castSpell(g, 4, 0); }, 3, 21, 234, 3},
  };
  for (const Case& c : cases) {
    resetHero();
    // Spell 5 is offered both on the map and in a fight, so one learned spell fills both menus.
    g.state.spellLearned[5] = 1;
    g.state.magic = 9;
    g.state.caches[1] = {3, 4};
    g.state.monsters[5] = {20, 2};
    keys("");
    EXPECT_FALSE(returns(c.run)) << c.what;
    EXPECT_EQ(glyphAt(c.row, c.col), c.glyph) << c.what;
    EXPECT_EQ(colourAt(c.row, c.col), c.colour) << c.what;
  }
}

// The lowest damage is a floor that the block can't undercut, and it must really turn up. The
// highest is only a bound, as reaching it takes the best roll on every die together with the
// smallest block.
TEST(AttackSpellDamage, RangesAndMinimums) {
  struct Case {
    int spell, lowest, highest;
  };
  const Case cases[] = {{7, 15, 29}, {8, 30, 59}, {9, 45, 89}};
  for (const Case& c : cases) {
    for (int defense : {1, 10}) {
      int seenLow = 1000;
      int seenHigh = 0;
      for (uint32_t i = 0; i < 20000; ++i) {
        pc::Random rng;
        // The multiplier is odd, so the product, which wraps at 32 bits, is a different state for
        // each i.
        rng.setState(i * 2654435761u);
        const int damage = game::attackSpellDamage(rng, c.spell, defense);
        seenLow = std::min(seenLow, damage);
        seenHigh = std::max(seenHigh, damage);
      }
      EXPECT_EQ(seenLow, c.lowest) << c.spell << " defense " << defense;
      EXPECT_LE(seenHigh, c.highest) << c.spell << " defense " << defense;
    }
  }
}

// A copy of the generator repeats the draws in the order the spell must make them: three dice of 1
// to 10, one of 21 to 30, then a block of 1 to 12. Equal states at the end show that nothing more
// was drawn, which matters to whatever uses the generator next.
TEST(AttackSpellDamage, DiceThenBlock) {
  pc::Random rng;
  rng.setState(777);
  pc::Random copy = rng;
  const int damage = game::attackSpellDamage(rng, 8, 3);
  int expected = 0;
  for (int i = 0; i < 3; ++i) expected += copy.pick(10) + 1;
  expected += copy.pick(10) + 21;
  expected -= copy.pick(12) + 1;
  EXPECT_EQ(damage, std::max(30, expected));
  EXPECT_EQ(rng.state(), copy.state());
  EXPECT_EQ(game::attackSpellLine(7, "Wog"), "You hurl a fireball at the Wog!");
  EXPECT_EQ(game::attackSpellLine(8, "Wog"), "A ball of energy slams the Wog!");
  EXPECT_EQ(game::attackSpellLine(9, "Wog"), "A dragon swoops down and rakes your foe!");
}

}  // namespace
