// Searching for caches, the monsters' attack and its push-off, the lair and
// the peasants.
#include "game/encounters.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "game/state.h"
#include "game/tables.h"
#include "tests/rules_fixture.h"

namespace {

using game::GridPos;
using rules_testing::RulesFixture;

// Checks the rules of the map around the hero by running the game functions on the fixture's
// shared state g, with scripted keys and a seeded random generator. keys() loads the script;
// returns() gives true when the function finishes and false when it stops at a pause for which no
// key is left. A short script therefore holds the screen at a chosen pause, where texts, glyphs
// and colours can be read. Where the order of draws matters, a copy of the generator is taken
// after seeding and drawn from by hand to predict the outcome. Rounds of a loop set their scene
// after resetHero().
class SearchTest : public RulesFixture {};

TEST_F(SearchTest, FindsEveryCacheAroundTheHero) {
  struct Case {
    const char* what;
    int heroX, heroY;
    GridPos caches[3];
    int found;
  };
  const Case cases[] = {
      {"two beside, one too far", 10, 10, {{9, 9}, {11, 11}, {12, 10}}, 2},
      {"under the hero", 10, 10, {{10, 10}, {0, 0}, {0, 0}}, 1},
      {"corner: four cells only", 1, 1, {{1, 1}, {2, 2}, {38, 20}}, 2},
      {"far corner", 38, 20, {{37, 19}, {38, 19}, {1, 1}}, 2},
      {"nothing", 5, 5, {{8, 8}, {0, 0}, {0, 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetHero();
    g.state.heroX = static_cast<int16_t>(c.heroX);
    g.state.heroY = static_cast<int16_t>(c.heroY);
    // Slots are filled from 1 on, and a cache at (0, 0) stands for an empty slot.
    for (int i = 0; i < 3; ++i) g.state.caches[i + 1] = c.caches[i];
    // One space for each expected find: an extra find would run out of keys and make returns()
    // false.
    keys(std::string(static_cast<size_t>(c.found), ' '));
    ASSERT_TRUE(returns([&] { game::searchCaches(g); }));
    // A found cache has its x set to 0, so the finds are the slots filled before minus those still
    // filled. In the first case 3 were given and 1 is left, which makes 2.
    int left = 0;
    for (int i = 1; i <= 3; ++i) left += g.state.caches[i].x != 0;
    int given = 0;
    for (int i = 0; i < 3; ++i) given += c.caches[i].x != 0;
    EXPECT_EQ(given - left, c.found);
    EXPECT_EQ(g.state.gold, g.state.goldFound);
    // At level 1 a cache holds 2 to 4 gold, so two caches give 4 to 8 together.
    EXPECT_GE(g.state.gold, 2 * c.found);
    EXPECT_LE(g.state.gold, 4 * c.found);
  }
}

TEST_F(SearchTest, TorchedLairBonusAndTheCap) {
  struct Case {
    int level, gold, lowest, highest;
  };
  // The third case starts near the cap: 990 + 17 would be 1007, so the purse stops at 999 while
  // goldFound still counts the full 17 to 19.
  const Case cases[] = {{1, 0, 17, 19}, {3, 0, 18, 22}, {1, 990, 17, 19}};
  for (const Case& c : cases) {
    std::set<int> amounts;
    for (uint32_t i = 0; i < 300; ++i) {
      resetHero();
      g.state.level = static_cast<int16_t>(c.level);
      g.state.gold = static_cast<int16_t>(c.gold);
      // The cache lies on the torched lair's own cell, which lifts the amount above the plain 2 to
      // 4 of level 1.
      g.state.tile(11, 10) = game::TILE_TORCHED_LAIR;
      g.state.caches[4] = {11, 10};
      seed(i * 40503u);
      keys(" ");
      ASSERT_TRUE(returns([&] { game::searchCaches(g); }));
      const int amount = g.state.goldFound;
      ASSERT_GE(amount, c.lowest);
      ASSERT_LE(amount, c.highest);
      amounts.insert(amount);
      ASSERT_EQ(g.state.gold, std::min(999, c.gold + amount));
    }
    // Each amount was already held to the range, so a full count means that every value in it was
    // drawn: 3 values for 17 to 19, 5 for 18 to 22.
    EXPECT_EQ(static_cast<int>(amounts.size()), c.highest - c.lowest + 1);
  }
}

TEST_F(SearchTest, AnnouncesEachCache) {
  g.state.caches[1] = {9, 10};
  g.state.caches[2] = {11, 10};
  // With no key the search stops at its first pause, so row 24 still shows the first message.
  keys("");
  EXPECT_FALSE(returns([&] { game::searchCaches(g); }));
  const std::string first = rowText(24);
  // The amount between the two ends is random, so only the fixed text around it is compared.
  EXPECT_EQ(first.substr(0, 27), "You found a gold cache with");
  EXPECT_EQ(first.substr(first.size() - 6), " gold!");
  keys(" ");
  EXPECT_FALSE(returns([&] { game::searchCaches(g); })) << "a second pause for the second cache";
  keys("  ");
  // The run before took the first cache after its space, so both slots are filled again for a
  // complete run with two pauses.
  g.state.caches[1] = {9, 10};
  g.state.caches[2] = {11, 10};
  EXPECT_TRUE(returns([&] { game::searchCaches(g); }));
  EXPECT_EQ(rowText(24), "Current move: 5");
}

// The neighbourhood is scanned cell by cell, and each cell looks through the
// list: a cache listed later but lying higher up is found first, and each
// amount is drawn as its cache is found.
TEST_F(SearchTest, CellsBeforeListOrder) {
  // Level 3 widens the plain amount to five values, 2 to 6, hence pick(5) + 2 below.
  g.state.level = 3;
  // Row by row from the top, each row from the left: (11, 9) comes before
  // (9, 11), whatever the list says.
  g.state.caches[1] = {9, 11};
  g.state.caches[2] = {11, 9};
  seed(4711);
  pc::Random copy = con.random();
  const int first = copy.pick(5) + 2;
  const int second = copy.pick(5) + 2;
  keys("");
  EXPECT_FALSE(returns([&] { game::searchCaches(g); }));
  EXPECT_EQ(rowText(24), "You found a gold cache with " + std::to_string(first) + " gold!");
  // The first call stopped before its cache was taken, so the same seed replays the same find. The
  // space now carries the search on to the second cache.
  seed(4711);
  keys(" ");
  EXPECT_FALSE(returns([&] { game::searchCaches(g); }));
  EXPECT_EQ(g.state.caches[2], (GridPos{}));
  // At the second pause the cache is announced but still in its slot, and its gold is not yet in
  // the purse: both change only after the key.
  EXPECT_EQ(g.state.caches[1], (GridPos{9, 11}));
  EXPECT_EQ(g.state.gold, first);
  EXPECT_EQ(rowText(24), "You found a gold cache with " + std::to_string(second) + " gold!");
}

class PushOffTest : public RulesFixture {};

TEST_F(PushOffTest, DistanceGrowsWhenTheNearCellsAreTaken) {
  struct Case {
    const char* what;
    int blockedUpTo;  // the cells up to this distance in all four directions are water
    int expected;
  };
  // From (10, 10) ten cells north or west already leave the map, and ten cells east or south are
  // water in the last case. With no cell left, pushOff returns 11 and puts the monster on (1, 1).
  const Case cases[] = {
      {"open land", 0, 1},
      {"first ring blocked", 1, 2},
      {"ten rings blocked", 10, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetHero();
    for (int d = 1; d <= c.blockedUpTo; ++d) {
      for (auto [dx, dy] : {std::pair{0, -1}, {1, 0}, {0, 1}, {-1, 0}}) {
        const int x = 10 + dx * d;
        const int y = 10 + dy * d;
        // The longer arms run over the edge, for example to (10, 0) at distance 10 north, where
        // there is no tile to write.
        if (game::onMap(x, y)) g.state.tile(x, y) = game::TILE_WATER;
      }
    }
    g.state.monsters[1] = {10, 10};
    seed(5);
    const int pushed = game::pushOff(g, 1);
    EXPECT_EQ(pushed, c.expected);
    const GridPos at = g.state.monsters[1];
    if (pushed == 11) {
      EXPECT_EQ(at, (GridPos{1, 1}));
    } else {
      // The push runs straight along one arm, so one of the two differences is zero and the sum is
      // the distance: (10, 8) gives 0 + 2.
      EXPECT_EQ(std::abs(at.x - 10) + std::abs(at.y - 10), pushed);
      EXPECT_TRUE(at.x == 10 || at.y == 10);
    }
  }
}

TEST_F(PushOffTest, NeverOntoAnotherMonster) {
  for (uint32_t i = 0; i < 200; ++i) {
    resetHero();
    g.state.monsters[1] = {10, 10};
    // Three of the four neighbours are occupied, so whatever the seed draws, the monster must end
    // on the west cell, still at distance 1.
    g.state.monsters[2] = {10, 9};
    g.state.monsters[3] = {11, 10};
    g.state.monsters[4] = {10, 11};
    seed(i * 977u);
    ASSERT_EQ(game::pushOff(g, 1), 1);
    ASSERT_EQ(g.state.monsters[1], (GridPos{9, 10}));
  }
}

// Each attempt draws one direction: 1 north, 2 east, 3 south, 4 west.
TEST_F(PushOffTest, EachDrawPicksAnArm) {
  // Ordered by the drawn direction, so that arms[dir - 1] is the cell for draw dir.
  const GridPos arms[] = {{10, 9}, {11, 10}, {10, 11}, {9, 10}};
  std::set<int> drawn;
  for (uint32_t i = 0; i < 40; ++i) {
    resetHero();
    g.state.monsters[1] = {10, 10};
    seed(i * 2221u + 9u);
    // Copied after seeding and before the call, so the copy yields the same first draw that
    // pushOff will use.
    pc::Random copy = con.random();
    const int dir = copy.pick(4) + 1;
    drawn.insert(dir);
    ASSERT_EQ(game::pushOff(g, 1), 1);
    ASSERT_EQ(g.state.monsters[1], arms[dir - 1]) << "direction " << dir;
  }
  // Guards the test itself: the 40 seeds must have led to all four directions, or an arm would go
  // unchecked.
  EXPECT_EQ(drawn.size(), 4u);
  // With only the west arm open, the draws go on until a 4 comes.
  for (uint32_t i = 0; i < 40; ++i) {
    resetHero();
    for (GridPos p : {GridPos{10, 9}, {11, 10}, {10, 11}})
      g.state.tile(p.x, p.y) = game::TILE_WATER;
    g.state.monsters[1] = {10, 10};
    seed(i * 6007u + 1u);
    pc::Random copy = con.random();
    // Uses up one draw for each failed attempt and the one that succeeds: draws of 2, 1, 4 take
    // three.
    while (copy.pick(4) + 1 != 4) {
    }
    ASSERT_EQ(game::pushOff(g, 1), 1);
    ASSERT_EQ(g.state.monsters[1], (GridPos{9, 10}));
    // Equal states prove that pushOff drew exactly once for each attempt and nothing more.
    ASSERT_EQ(con.random().state(), copy.state());
  }
}

// A fresh place is drawn column first, then row, until the cell is open
// land, not the hero's and free of the other monsters.
TEST_F(PushOffTest, PlacedAnewColumnThenRow) {
  for (uint32_t i = 0; i < 40; ++i) {
    resetHero();
    // Stone from column 6 on leaves only columns 1 to 5 of 38, so most draws are refused and the
    // repeat is well exercised.
    for (int x = 6; x <= game::kMapWidth; ++x)
      for (int y = 1; y <= game::kMapHeight; ++y) g.state.tile(x, y) = game::TILE_STONE;
    g.state.heroX = 3;
    g.state.heroY = 4;
    // The prediction below does not exclude (2, 2): the monster's own old cell counts as free.
    g.state.monsters[1] = {2, 2};
    g.state.monsters[2] = {4, 5};
    seed(i * 104723u + 5u);
    pc::Random copy = con.random();
    int x = 0;
    int y = 0;
    do {
      // Both numbers are drawn on every attempt, even when the column alone already rules the cell
      // out.
      x = copy.pick(38) + 1;
      y = copy.pick(20) + 1;
    } while (x > 5 || (x == 3 && y == 4) || (x == 4 && y == 5));
    game::placeMonsterAnew(g, 1);
    ASSERT_EQ(g.state.monsters[1], (GridPos{static_cast<int16_t>(x), static_cast<int16_t>(y)}));
    ASSERT_EQ(con.random().state(), copy.state());
  }
}

class EncounterTest : public RulesFixture {
 protected:
  EncounterTest() {
    // Strong enough to win every fight at level 1 without harm.
    g.state.attack = 40;
    g.state.defense = 40;
  }
  // Each pause takes a space; at a prompt the U turns on the attacks.
  static std::string fightKeys(int pairs) {
    // Tests ask for far more pairs than they have fights, because a script that ran out would make
    // returns() false.
    std::string k;
    for (int i = 0; i < pairs; ++i) k += " U";
    return k;
  }
};

TEST_F(EncounterTest, NobodyAroundStillTidiesTheRows) {
  // Three columns away is out of reach, so the call must finish without asking for a key.
  g.state.monsters[1] = {13, 10};
  keys("");
  ASSERT_TRUE(returns([&] { game::monsterEncounter(g); }));
  // The literal is split because a hex escape takes in all hex digits that follow: "\x03150" would
  // be read as one character.
  EXPECT_EQ(rowText(23),
            "[\x03"
            "150 $0 \x15"
            "0 \xeb"
            "1 A:40 D:40 Lvl:1]");
  EXPECT_EQ(rowText(24), "Current move: 5");
}

TEST_F(EncounterTest, AnnouncementAndMarks) {
  struct Case {
    GridPos monsters[2];
    std::string message;
  };
  const Case cases[] = {
      {{{9, 9}, {0, 0}}, "A monster attacks!"},
      {{{9, 9}, {11, 11}}, "Monsters attack!"},
  };
  for (const Case& c : cases) {
    resetHero();
    g.state.monsters[1] = c.monsters[0];
    g.state.monsters[2] = c.monsters[1];
    keys("");
    EXPECT_FALSE(returns([&] { game::monsterEncounter(g); }));
    EXPECT_EQ(rowText(24), c.message);
    EXPECT_EQ(glyphAt(10, 10), 234);
  }
}

TEST_F(EncounterTest, EveryAttackerIsFoughtAndPlacedAnew) {
  g.state.monsters[1] = {9, 11};
  g.state.monsters[2] = {10, 10};  // on the hero's cell: pushed off, then fights
  g.state.monsters[3] = {12, 10};  // too far
  keys(fightKeys(300));
  ASSERT_TRUE(returns([&] { game::monsterEncounter(g); }));
  EXPECT_EQ(g.state.bladeKills, 2);
  EXPECT_EQ(g.state.monsters[3], (GridPos{12, 10}));
  // A beaten monster keeps its slot and gets a new random place, so only what holds for any such
  // place is checked.
  for (int m : {1, 2}) {
    const GridPos p = g.state.monsters[m];
    EXPECT_FALSE(p == (GridPos{g.state.heroX, g.state.heroY}));
    EXPECT_LE(g.state.tile(p.x, p.y), 9);
  }
}

// Only the last-resort push-off can crowd one cell; the tenth monster found
// then stays where it is and does not attack.
// A monster on the hero's landing cell with its near ring closed is pushed
// two cells away and does not attack.
TEST_F(EncounterTest, PushedFarDoesNotAttack) {
  for (GridPos p : {GridPos{10, 9}, {11, 10}, {10, 11}, {9, 10}})
    g.state.tile(p.x, p.y) = game::TILE_WATER;
  g.state.monsters[1] = {10, 10};
  keys("");
  ASSERT_TRUE(returns([&] { game::monsterEncounter(g); }));
  const GridPos at = g.state.monsters[1];
  EXPECT_EQ(std::abs(at.x - 10) + std::abs(at.y - 10), 2);
  // None of the three fight counters moved, so no blow was exchanged on either side.
  EXPECT_EQ(g.state.bladeKills + g.state.heroDodges + g.state.heroAbsorbs, 0);
  EXPECT_EQ(rowText(24), "Current move: 5");
}

// The colours of the encounters, each at the pause a script stops at.
TEST_F(EncounterTest, Colours) {
  struct Case {
    const char* what;
    std::function<void()> run;
    const char* keys;
    int row, col, glyph, colour;
  };
  // Each scene is set up inside its lambda because the loop resets the state just before running
  // it.
  auto meet = [&] {
    g.state.monsters[1] = {9, 9};
    game::monsterEncounter(g);
  };
  auto search = [&] {
    g.state.caches[1] = {9, 9};
    game::searchCaches(g);
  };
  auto lair = [&] {
    g.state.tile(10, 10) = game::TILE_LAIR;
    game::enterLair(g);
  };
  // The script decides which pause is reached: with no key the lair stops at its question, with N
  // or Y at the message after the answer.
  const Case cases[] = {
      {"attack", meet, "", 24, 1, 'A', 4},    {"attacker's mark", meet, "", 10, 10, 234, 3},
      {"cache", search, "", 24, 1, 'Y', 14},  {"lair question", lair, "", 24, 1, 'D', 12},
      {"tip-toe", lair, "N", 24, 1, 'Y', 15}, {"torch", lair, "Y", 24, 1, 'Y', 15},
  };
  for (const Case& c : cases) {
    resetHero();
    keys(c.keys);
    EXPECT_FALSE(returns(c.run)) << c.what;
    EXPECT_EQ(glyphAt(c.row, c.col), c.glyph) << c.what;
    EXPECT_EQ(colourAt(c.row, c.col), c.colour) << c.what;
  }
  // A peasant who speaks: the heading in green, the line in white.
  for (uint32_t i = 0;; ++i) {
    resetHero();
    g.state.tile(10, 10) = game::TILE_TOWN;
    seed(i);
    keys("");
    // A true result means that the peasant kept silent, so the next seed is tried until one
    // speaks.
    if (returns([&] { game::peasantGossip(g); })) continue;
    EXPECT_EQ(colourAt(23, 1), 2);
    EXPECT_EQ(colourAt(24, 1), 15);
    break;
  }
}

TEST_F(EncounterTest, ATenthMonsterIsLeftOut) {
  g.state.heroX = 2;
  g.state.heroY = 2;
  int m = 1;
  // Three monsters share (1, 1) and seven stand on the other neighbours, ten in all. Scanned row
  // by row, the three and the next six cells make nine, which leaves (3, 3) as the tenth.
  for (int k = 0; k < 3; ++k) g.state.monsters[m++] = {1, 1};
  for (GridPos p : {GridPos{2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}})
    g.state.monsters[m++] = p;
  keys(fightKeys(600));
  ASSERT_TRUE(returns([&] { game::monsterEncounter(g); }));
  EXPECT_EQ(g.state.bladeKills, 9);
  EXPECT_EQ(g.state.monsters[10], (GridPos{3, 3}));
}

TEST_F(EncounterTest, LairRefused) {
  g.state.tile(10, 10) = game::TILE_LAIR;
  g.state.move = 10;
  // The x is no answer and is passed over, the n refuses, and the space ends the pause after the
  // message.
  keys("xn ");
  ASSERT_TRUE(returns([&] { game::enterLair(g); }));
  EXPECT_EQ(g.state.move, 0);
  EXPECT_EQ(g.state.tile(10, 10), game::TILE_LAIR);
  EXPECT_EQ(g.state.lairsLeft, 1);
  keys("N");
  EXPECT_FALSE(returns([&] { game::enterLair(g); }));
  EXPECT_EQ(rowText(24), "You cautiously tip-toe away.");
}

TEST_F(EncounterTest, LairStormedAndTorched) {
  g.state.tile(10, 10) = game::TILE_LAIR;
  g.state.lairsLeft = 2;
  g.state.caches[2] = {30, 15};
  keys("y" + fightKeys(300));
  ASSERT_TRUE(returns([&] { game::enterLair(g); }));
  EXPECT_EQ(g.state.tile(10, 10), game::TILE_TORCHED_LAIR);
  // Slot 2 is overwritten: its cache moves from (30, 15) to the torched lair, where a search pays
  // the higher amount.
  EXPECT_EQ(g.state.caches[2], (GridPos{10, 10}));
  EXPECT_EQ(g.state.lairsLeft, 1);
  EXPECT_EQ(g.state.lairsDestroyed, 1);
  EXPECT_EQ(g.state.kills[22], 1);
  EXPECT_EQ(g.state.move, 0);
}

TEST_F(EncounterTest, GossipByLevel) {
  for (int level : {1, 2, 5}) {
    std::set<int> said;
    int spoke = 0;
    for (uint32_t i = 0; i < 1500; ++i) {
      resetHero();
      g.state.level = static_cast<int16_t>(level);
      g.state.tile(10, 10) = game::TILE_TOWN;
      seed(i * 3571u);
      keys("");
      if (returns([&] { game::peasantGossip(g); })) continue;
      ++spoke;
      ASSERT_EQ(rowText(23), "A peasant stops to say a word:");
      // The text is compared with all ten lines to learn which number was spoken.
      for (int line = 1; line <= 10; ++line)
        if (rowText(24) == game::gossipLines(line)) said.insert(line);
    }
    // About 7 peasants in 100 speak, so some 105 of 1500 are expected; the bounds leave room for
    // chance.
    EXPECT_GT(spoke, 60);
    EXPECT_LT(spoke, 150);
    EXPECT_EQ(said, level == 1 ? (std::set<int>{1, 2, 3, 4, 5}) : (std::set<int>{6, 7, 8, 9, 10}));
  }
}

// The chance is drawn first; only a speaking peasant draws his line.
TEST_F(EncounterTest, GossipDrawsTheChanceThenTheLine) {
  for (int level : {1, 2, 3}) {
    int spoke = 0;
    for (uint32_t i = 0; i < 400; ++i) {
      resetHero();
      g.state.level = static_cast<int16_t>(level);
      g.state.tile(10, 10) = game::TILE_TOWN;
      seed(i * 7727u + 3u);
      pc::Random copy = con.random();
      const int r = copy.pick(100) + 1;
      keys("");
      const bool quiet = returns([&] { game::peasantGossip(g); });
      // Draws of 1 to 93 keep the peasant silent, 94 to 100 make him speak.
      ASSERT_EQ(quiet, r <= 93) << r;
      if (quiet) {
        ASSERT_EQ(con.random().state(), copy.state());
        continue;
      }
      ++spoke;
      int line = copy.pick(5) + 1 + (level - 1) * 5;
      while (line > 10) line -= 5;
      ASSERT_EQ(rowText(24), game::gossipLines(line));
    }
    EXPECT_GT(spoke, 0);
  }
}

}  // namespace
