// Opponents, both attack rules, escaping, potions and the combat status line.
#include "game/combat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "console/numeric.h"
#include "game/screen.h"
#include "game/spells.h"
#include "game/tables.h"
#include "tests/rules_fixture.h"

namespace {

using game::Opponent;
using rules_testing::RulesFixture;

// Tests of makeOpponent, whose second argument is either an index into the state's monsters or one
// of kChampion and kLairBeast.
class OpponentTest : public RulesFixture {};

TEST_F(OpponentTest, RoamingMonstersStayInsideTheirRanges) {
  // At hero level 18 the highest kind, level + 2, reaches the cap of 20; level 40 lies well beyond
  // it.
  for (int heroLevel : {1, 2, 3, 5, 10, 17, 18, 40}) {
    g.state.level = static_cast<int16_t>(heroLevel);
    g.state.monsters[3] = {7, 4};
    std::set<int> kinds;
    std::set<int> levels;
    for (uint32_t i = 0; i < 3000; ++i) {
      // Fixed seeds make a failing draw repeatable.
      seed(i * 5591u);
      const Opponent o = game::makeOpponent(g, 3);
      const int L = o.level;
      // The lowest attack and defense at this level: L = 5 gives 3, while L = 1 to 3 gives 1.
      const int b = std::max(1, L - 2);
      kinds.insert(o.kind);
      levels.insert(L);
      ASSERT_GE(o.kind, 1);
      ASSERT_LE(o.kind, std::min(heroLevel + 2, 20));
      ASSERT_EQ(pc::rtrim(o.name), game::monsterNames(o.kind));
      ASSERT_EQ(o.name.size(), 10u);
      ASSERT_GE(L, std::max(1, heroLevel - 2));
      ASSERT_LE(L, heroLevel);
      // At level 4 the hit points run from 22 to 41.
      ASSERT_GE(o.hp, 3 * L + 10);
      ASSERT_LE(o.hp, 8 * L + 9);
      ASSERT_GE(o.attack, b);
      ASSERT_LE(o.attack, L);
      ASSERT_GE(o.defense, b);
      ASSERT_LE(o.defense, L);
      ASSERT_GE(o.gold, 2 + L);
      // At level 5 the roll adds 0 to 5, so gold runs from 7 to 12. At level 1, L / 2 is 0 and the
      // roll has no range; the max keeps the upper bound at 3.
      ASSERT_LE(o.gold, 2 + L + std::max(0, 3 * (L / 2) - 1));
      ASSERT_EQ(o.x, 7);
      ASSERT_EQ(o.y, 4);
    }
    // The bounds above would also hold for a constant result, so the sets check that the whole
    // range turns up: hero level 5 needs seven kinds and the three levels 3, 4 and 5.
    EXPECT_EQ(static_cast<int>(kinds.size()), std::min(heroLevel + 2, 20)) << heroLevel;
    EXPECT_EQ(static_cast<int>(levels.size()), std::min(heroLevel, 3)) << heroLevel;
  }
}

TEST_F(OpponentTest, RoamingMonsterDrawsInTableOrder) {
  g.state.level = 6;
  g.state.monsters[1] = {3, 3};
  seed(123456);
  // The copy replays the draws by hand from the same state. A changed order shows in the values,
  // an extra draw in the final comparison of states.
  pc::Random copy = con.random();
  const Opponent o = game::makeOpponent(g, 1);
  const int kind = copy.pick(8) + 1;
  int L = 0;
  // Levels more than two below the hero's are drawn again, so the number of draws varies; at hero
  // level 6 only 4, 5 and 6 are kept.
  do L = copy.pick(6) + 1;
  while (L < 4);
  // With L = 4 this is pick(20) + 22, so 22 to 41.
  const int hp = copy.pick(5 * L) + 3 * L + 10;
  const int b = std::max(1, L - 2);
  const int attack = copy.pick(L + 1 - b) + b;
  const int defense = copy.pick(L + 1 - b) + b;
  const int gold = copy.pick(3 * (L / 2)) + 2 + L;
  EXPECT_EQ(o.kind, kind);
  EXPECT_EQ(o.level, L);
  EXPECT_EQ(o.hp, hp);
  EXPECT_EQ(o.attack, attack);
  EXPECT_EQ(o.defense, defense);
  EXPECT_EQ(o.gold, gold);
  EXPECT_EQ(con.random().state(), copy.state());
}

TEST_F(OpponentTest, ChampionAndLairBeast) {
  for (int heroLevel : {1, 2, 7}) {
    g.state.level = static_cast<int16_t>(heroLevel);
    g.state.attack = 4;
    // Attack and defense differ so that a swap of the two in the Champion would show.
    g.state.defense = 3;
    for (uint32_t i = 0; i < 1000; ++i) {
      seed(i * 7919u);
      const uint32_t before = con.random().state();
      const Opponent c = game::makeOpponent(g, game::kChampion);
      // Advanced once from the state before the call; equal states afterwards mean that exactly
      // one number was drawn.
      pc::Random oneDraw;
      oneDraw.setState(before);
      oneDraw.next();
      ASSERT_EQ(con.random().state(), oneDraw.state()) << "the Champion draws only its hit points";
      ASSERT_EQ(c.kind, 21);
      ASSERT_EQ(c.name, "Champion  ");
      ASSERT_EQ(c.level, heroLevel);
      // Hero level 1 gives 20 to 29 hit points, level 2 gives 30 to 59.
      ASSERT_GE(c.hp, 10 * heroLevel + 10);
      ASSERT_LE(c.hp, 30 * heroLevel - 1);
      ASSERT_EQ(c.attack, 4);
      ASSERT_EQ(c.defense, 3);
      ASSERT_EQ(c.gold, 0);
      ASSERT_EQ(c.x, g.state.heroX - 1);
      ASSERT_EQ(c.y, g.state.heroY);

      // Taken after the Champion's draw, so the beast's two draws can be replayed: hit points
      // first, then gold.
      pc::Random copy = con.random();
      const Opponent b = game::makeOpponent(g, game::kLairBeast);
      const int L = heroLevel + 1;
      // For hero level 1, L is 2: pick(15) + 25 gives 25 to 39 hit points, and pick(7) + 4 gives 4
      // to 10 gold.
      ASSERT_EQ(b.hp, copy.pick(10 * L - 5) + 10 * L + 5);
      ASSERT_EQ(b.gold, copy.pick(3 * L + 1) + 4);
      ASSERT_EQ(con.random().state(), copy.state());
      ASSERT_EQ(b.kind, 22);
      ASSERT_EQ(b.name, "Lair Beast");
      ASSERT_EQ(b.level, L);
      ASSERT_GE(b.hp, 10 * L + 5);
      ASSERT_LE(b.hp, 20 * L - 1);
      // The beast's attack follows the hero's level, not his attack of 4.
      ASSERT_EQ(b.attack, heroLevel + 1);
      ASSERT_EQ(b.defense, 4);
      ASSERT_GE(b.gold, 4);
      ASSERT_LE(b.gold, 3 * L + 4);
      ASSERT_EQ(b.x, g.state.heroX);
      ASSERT_EQ(b.y, g.state.heroY);
    }
  }
}

TEST(CapBlow, WornDownInStepsOfFour) {
  struct Case {
    int diff, skill, expected;
  };
  // The limit is 2 x skill + 15. At skill 3 that is 21, so 29 goes through 25 to 21, but 22 drops
  // to 18 and ends up weaker than a blow of 21. At skill 10 the limit is 35, and 100 needs
  // seventeen steps to reach 32.
  const Case cases[] = {
      {29, 3, 21}, {24, 3, 20}, {21, 3, 21}, {22, 3, 18},   {9, 1, 9},
      {17, 1, 17}, {18, 1, 14}, {-9, 1, -9}, {100, 10, 32},
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::capBlow(c.diff, c.skill), c.expected) << c.diff << " skill " << c.skill;
}

TEST(EscapeChance, ByTheOpponentsLevel) {
  struct Case {
    int opponent, hero, expected;
  };
  // The chance is 15 plus 10 for a level the opponent is below the hero, for two levels at most: 1
  // against 9 still gives 35.
  const Case cases[] = {{1, 1, 15}, {5, 5, 15}, {4, 5, 25}, {3, 5, 35}, {1, 9, 35}};
  for (const Case& c : cases)
    EXPECT_EQ(game::escapeChance(c.opponent, c.hero), c.expected) << c.opponent << "/" << c.hero;
}

bool oneOf(const std::string& text, std::initializer_list<std::string> lines) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// Tests of single blows through heroStrikes and monsterStrikes, without the rounds of a fight
// around them.
class StrikeTest : public RulesFixture {};

// Every blow lands in exactly one band, with its tally, its message and its
// damage agreeing; all three bands come up.
TEST_F(StrikeTest, HeroBlowBands) {
  for (int attack : {1, 3, 8}) {
    std::set<std::string> seen;
    for (uint32_t i = 0; i < 1500; ++i) {
      // The tallies are compared with 1 below, so they must start from zero for this blow.
      resetHero();
      g.state.attack = static_cast<int16_t>(attack);
      Opponent o;
      o.name = "Grue      ";
      o.hp = 50;
      o.defense = 2;
      o.x = 3;
      o.y = 3;
      seed(i * 104729u);
      // The space is for the pause after the blow; without it the script would run out there and
      // returns() would give false.
      keys(" ");
      ASSERT_TRUE(returns([&] { game::heroStrikes(g, o); }));
      const std::string line = rowText(24);
      const int done = 50 - o.hp;
      ASSERT_EQ(g.state.damageDealt, done);
      // The limit from capBlow. At attack 3 the roll can exceed the block by 29, yet no more than
      // 21 gets through.
      ASSERT_LE(done, 2 * attack + 15);
      if (g.state.monsterDodges == 1) {
        seen.insert("dodge");
        ASSERT_EQ(done, 0);
        ASSERT_TRUE(oneOf(line, {"You swing a wild one.", "Were you trying to hit the Grue?",
                                 "The Grue jumps out of the way."}))
            << line;
      } else if (g.state.monsterAbsorbs == 1) {
        seen.insert("absorb");
        ASSERT_EQ(done, 0);
        ASSERT_TRUE(oneOf(line, {"The Grue absorbs your blow.", "Your swing glances of the Grue.",
                                 "You hit for 0 damage.. pretty tough, eh?"}))
            << line;
      } else {
        seen.insert("hit");
        ASSERT_GE(done, 1);
        ASSERT_EQ(line, "You connect for " + std::to_string(done) + " damage!");
      }
      // The status line must already show the hit points left after the blow.
      ASSERT_EQ(rowText(23).find("Mon:" + std::to_string(o.hp) + "]") != std::string::npos, true);
    }
    EXPECT_EQ(seen.size(), 3u) << attack;
  }
}

TEST_F(StrikeTest, OpponentBlowBands) {
  for (int oppAttack : {1, 4, 9}) {
    std::set<std::string> seen;
    for (uint32_t i = 0; i < 1500; ++i) {
      resetHero();
      g.state.defense = 2;
      g.state.health = 100;
      seed(i * 7907u + 11u);
      keys(" ");
      ASSERT_TRUE(returns([&] { game::monsterStrikes(g, oppAttack, "Lich"); }));
      const std::string line = rowText(24);
      const int taken = 100 - g.state.health;
      // The second bound is the largest roll less the smallest block. At attack 1 the roll reaches
      // 4 and the block is at least 1, so 3 is the most that gets through, far below the limit of
      // 17.
      ASSERT_LE(taken, std::min(2 * oppAttack + 15, 8 * oppAttack - 5));
      ASSERT_EQ(g.state.damageTaken, taken);
      if (g.state.heroDodges == 1) {
        seen.insert("dodge");
        ASSERT_EQ(taken, 0);
        ASSERT_TRUE(
            oneOf(line, {"You deftly dodge the Lich's blow.", "The Lich takes a swing and a miss.",
                         "You skip out of the Lich's reach."}))
            << line;
      } else if (g.state.heroAbsorbs == 1) {
        seen.insert("absorb");
        ASSERT_EQ(taken, 0);
        ASSERT_TRUE(oneOf(line, {"You block the Lich's hit.", "You parry the Lich's blow.",
                                 "The Lich hits you harmlessly."}))
            << line;
      } else {
        seen.insert("hit");
        ASSERT_GE(taken, 1);
        ASSERT_EQ(line, "The Lich connects for " + std::to_string(taken) + " damage!");
      }
    }
    EXPECT_EQ(seen.size(), 3u) << oppAttack;
  }
}

// A killing blow counts in full although the opponent had fewer hit points.
TEST_F(StrikeTest, OverkillCountsTheWholeBlow) {
  int kills = 0;
  for (uint32_t i = 0; i < 200; ++i) {
    resetHero();
    g.state.attack = 8;
    Opponent o;
    o.name = "Wog       ";
    o.hp = 2;
    o.defense = 1;
    o.x = 3;
    o.y = 3;
    seed(i * 9973u + 7u);
    // Foretells the blow: attack 8 rolls 1 to 80, defense 1 blocks 1 to 8.
    pc::Random copy = con.random();
    const int hit = copy.pick(80) + 1;
    const int block = copy.pick(8) + 1;
    const int diff = game::capBlow(hit - block, 8);
    keys(" ");
    ASSERT_TRUE(returns([&] { game::heroStrikes(g, o); }));
    // A blow of 2 or less is no overkill and is passed over; the count of kills after the loop
    // makes sure that some seeds were really tested.
    if (diff <= 2) continue;
    ++kills;
    // Hit points stop at 0 while the tally takes the whole blow: with a diff of 30, o.hp is 0 and
    // damageDealt is 30.
    ASSERT_EQ(o.hp, 0);
    ASSERT_EQ(g.state.damageDealt, diff);
    ASSERT_EQ(rowText(23).substr(rowText(23).size() - 7), " Mon:0]");
  }
  EXPECT_GT(kills, 0);
}

// Both blows worked out from the same draws by hand: the hero's roll up to
// 10 x attack against 8 x defense, the opponent's up to 8 x attack less 3
// against 10 x defense, then the line by a third draw.
TEST_F(StrikeTest, BlowsFollowTheirDraws) {
  // The order within these arrays matters, because the third draw, 0 to 2, is used as the index.
  const char* heroDodge[] = {"You swing a wild one.", "Were you trying to hit the Grue?",
                             "The Grue jumps out of the way."};
  const char* heroAbsorb[] = {"The Grue absorbs your blow.", "Your swing glances of the Grue.",
                              "You hit for 0 damage.. pretty tough, eh?"};
  const char* foeDodge[] = {"You deftly dodge the Grue's blow.",
                            "The Grue takes a swing and a miss.",
                            "You skip out of the Grue's reach."};
  const char* foeAbsorb[] = {"You block the Grue's hit.", "You parry the Grue's blow.",
                             "The Grue hits you harmlessly."};
  for (uint32_t i = 0; i < 300; ++i) {
    resetHero();
    g.state.attack = 3;
    g.state.defense = 2;
    Opponent o;
    o.name = "Grue      ";
    o.hp = 99;
    o.attack = 4;
    o.defense = 3;
    seed(i * 48271u + 1u);
    pc::Random copy = con.random();
    // Below -5 is a dodge, -5 to 0 is absorbed, and 1 or more is a hit. Only the first two draw
    // again to choose a line; a hit takes no third draw, so `copy` must not advance for it.
    auto expected = [&](int hit, int block, int skill, const char* dodge[], const char* absorb[],
                        const std::string& connect) {
      const int d = game::capBlow(hit - block, skill);
      if (d < -5) return std::string(dodge[copy.pick(3)]);
      if (d < 1) return std::string(absorb[copy.pick(3)]);
      return connect + std::to_string(d) + " damage!";
    };
    // Attack 3 rolls 1 to 30 against a block of 1 to 24. A 25 against a 3 leaves 22, which capBlow
    // brings down to 18, and the line reads "You connect for 18 damage!".
    int hit = copy.pick(30) + 1;
    int block = copy.pick(24) + 1;
    std::string line = expected(hit, block, 3, heroDodge, heroAbsorb, "You connect for ");
    keys(" ");
    ASSERT_TRUE(returns([&] { game::heroStrikes(g, o); }));
    ASSERT_EQ(rowText(24), line);
    // Attack 4 rolls -3 to 28 and the hero's defense of 2 blocks 1 to 20. `copy` runs on from the
    // first blow, so a draw too many there would spoil this one.
    hit = copy.pick(32) - 3;
    block = copy.pick(20) + 1;
    line = expected(hit, block, 4, foeDodge, foeAbsorb, "The Grue connects for ");
    keys(" ");
    ASSERT_TRUE(returns([&] { game::monsterStrikes(g, 4, "Grue"); }));
    ASSERT_EQ(rowText(24), line);
    ASSERT_EQ(con.random().state(), copy.state());
  }
}

TEST_F(StrikeTest, HealthNeverFallsBelowZero) {
  for (uint32_t i = 0; i < 400; ++i) {
    resetHero();
    g.state.health = 2;
    seed(i * 31337u);
    keys(" ");
    // Blows of up to 39 meet 2 health. The strike has to return even when it takes the last of it.
    ASSERT_TRUE(returns([&] { game::monsterStrikes(g, 12, "Dragon"); }));
    ASSERT_GE(g.state.health, 0);
  }
}

TEST(CombatStatusText, DropsGoldThenLevelWhenTooLong) {
  game::GameState s;
  s.health = 150;
  s.gold = 12;
  s.magic = 3;
  s.potions = 1;
  s.attack = 2;
  s.defense = 1;
  s.level = 1;
  // The literals are split because a hex escape takes in all the hex digits after it: without the
  // break, the 150 would become part of the \x03.
  EXPECT_EQ(game::combatStatusText(s, 0),
            "\x03"
            "150 $12 \x15"
            "3 \xeb"
            "1 A:2 D:1 Lvl:1 Mon:0");
  s.health = 500;
  s.gold = 999;
  s.magic = 99;
  s.potions = 99;
  s.attack = 12;
  s.defense = 12;
  s.level = 11;
  // With the gold this would be 42 characters; without it 37 remain and the level stays.
  EXPECT_EQ(game::combatStatusText(s, 120),
            "\x03"
            "500 \x15"
            "99 \xeb"
            "99 A:12 D:12 Lvl:11 Mon:120");
  s.level = 111;
  s.attack = 112;
  // Even without the gold, Lvl:111 would make this 40 characters, so the level goes too and 32
  // remain.
  EXPECT_EQ(game::combatStatusText(s, 1200),
            "\x03"
            "500 \x15"
            "99 \xeb"
            "99 A:112 D:12 Mon:1200");
}

// Tests of whole fights. Most rehearse the first draws with makeOpponent and pick to find a
// suitable starting state, then seed it again so that fight repeats them. A script that runs out
// makes returns() false and leaves the screen as it stood at that pause or prompt.
class FightTest : public RulesFixture {
 protected:
  // A roaming monster next to the hero, as the encounter hands it over.
  void monsterBeside() { g.state.monsters[2] = {11, 10}; }

  // A generator state from which fight(t) rolls its opponent and then lets
  // the hero begin.
  uint32_t heroBegins(int t, uint32_t from = 0) {
    // The opponent is rolled first because its draws come before the initiative roll and vary in
    // number. The generator is left past that roll, so a caller must seed the returned state
    // again.
    for (uint32_t start = from;; ++start) {
      seed(start);
      game::makeOpponent(g, t);
      if (con.random().pick(100) + 1 >= 50) return start;
    }
  }
};

// Keys that do nothing leave the opponent idle: the prompt simply comes
// again and no draw is made.
TEST_F(FightTest, IdleKeysGiveTheOpponentNoTurn) {
  // R is idle only against the Champion and the Lair Beast; a roaming monster can be run from, and
  // a failed try spends the round.
  struct Case {
    int t;
    const char* key;
  } const cases[] = {
      {game::kChampion, "R"}, {game::kLairBeast, "R"}, {2, "P"}, {2, "{Esc}"}, {2, "X"}};
  for (const Case& c : cases) {
    resetHero();
    monsterBeside();
    // resetHero hands out one potion, and with it P would not be idle.
    g.state.potions = 0;
    g.state.heroX = 10;
    // A state whose initiative roll lets the hero begin.
    seed(heroBegins(c.t));
    keys(std::string(" ") + c.key);
    // False, because the script runs out when the prompt waits for a second key.
    EXPECT_FALSE(returns([&] { game::fight(g, c.t); }));
    EXPECT_EQ(rowText(24), "(A)ttack  (S)pell  (P)otion  (R)un") << c.key;
    EXPECT_EQ(g.state.heroDodges + g.state.heroAbsorbs + g.state.damageTaken, 0) << c.key;
  }
}

// The opponent strikes first on an initiative roll of 1 to 49, before the
// prompt is ever shown.
TEST_F(FightTest, FirstStrikeBelowFifty) {
  std::set<int> rolls;
  // Searches until rolls of exactly 49 and 50, the two sides of the boundary, have both been
  // tried.
  for (uint32_t start = 0; rolls.size() < 2; ++start) {
    resetHero();
    monsterBeside();
    seed(start);
    game::makeOpponent(g, 2);
    const int r = con.random().pick(100) + 1;
    if (r != 49 && r != 50) continue;
    rolls.insert(r);
    seed(start);
    keys(" ");
    EXPECT_FALSE(returns([&] { game::fight(g, 2); }));
    // On a 49 the single space is used up by the announcement, and the script stops at the pause
    // after the opponent's blow; on a 50 it stops at the prompt.
    const bool prompt = rowText(24) == "(A)ttack  (S)pell  (P)otion  (R)un";
    EXPECT_EQ(prompt, r == 50) << rowText(24);
  }
}

// Running succeeds on a roll up to the chance and fails above it.
TEST_F(FightTest, RunByTheRoll) {
  std::set<bool> outcomes;
  // Tries at least 400 states, and more if one of the two outcomes is still to be seen.
  for (uint32_t start = 0; outcomes.size() < 2 || start < 400; ++start) {
    resetHero();
    monsterBeside();
    seed(start);
    const Opponent o = game::makeOpponent(g, 2);
    // If the opponent began, its blow would draw numbers before the escape roll and the rehearsal
    // would no longer match.
    if (con.random().pick(100) + 1 < 50) continue;
    // A level 1 hero meets a level 1 monster, so the chance is 15: a roll of 15 gets away and 16
    // does not.
    const int r = con.random().pick(100) + 1;
    const bool away = r <= game::escapeChance(o.level, g.state.level);
    outcomes.insert(away);
    seed(start);
    keys(" R");
    EXPECT_FALSE(returns([&] { game::fight(g, 2); }));
    EXPECT_EQ(rowText(24), away ? "You're able to lose the " + pc::rtrim(o.name) + "."
                                : "Your escape route is blocked!")
        << r;
    // The added space passes the pause, so the fight now returns. timesFled is 1 after two escapes
    // because the first run stopped at that pause, before the escape was counted.
    if (away) {
      seed(start);
      keys(" R ");
      EXPECT_TRUE(returns([&] { game::fight(g, 2); }));
      EXPECT_EQ(g.state.timesFled, 1);
    }
  }
}

// Every action that spends the round gives the opponent its turn: the
// script stops at the pause after the opponent's blow.
TEST_F(FightTest, OpponentAnswersEveryRoundSpent) {
  struct Case {
    const char* what;
    std::vector<int> learned;
    const char* keys;
  } const cases[] = {
      {"attack", {}, " A "},
      {"no combat spell", {}, " S "},
      {"spell menu left", {5}, " S{Esc}"},
      {"healing spell", {5}, " S{Enter} "},
      {"potion", {}, " P "},
      {"blocked escape", {}, " R "},
  };
  for (const Case& c : cases) {
    resetHero();
    monsterBeside();
    g.state.magic = 1;
    for (int spell : c.learned) g.state.spellLearned[spell] = 1;
    // The hero begins, and a run would fail.
    uint32_t start = 0;
    // heroBegins settles only the initiative. This rehearses the opponent again, skips that roll
    // with next(), and wants the following one above 15, the escape chance at level 1, so that R
    // is blocked. Otherwise the search goes on from the next state.
    for (;; ++start) {
      start = heroBegins(2, start);
      seed(start);
      game::makeOpponent(g, 2);
      con.random().next();
      if (con.random().pick(100) + 1 > 15) break;
    }
    seed(start);
    keys(c.keys);
    EXPECT_FALSE(returns([&] { game::fight(g, 2); })) << c.what;
    EXPECT_NE(rowText(24), "(A)ttack  (S)pell  (P)otion  (R)un") << c.what;
    // Colour 3 marks the opponent's blow, whatever its wording, as the Colours test also expects.
    EXPECT_EQ(colourAt(24, 1), 3) << c.what << ": " << rowText(24);
  }
}

TEST_F(FightTest, PotionIsCappedAt250) {
  for (int health : {100, 240, 300}) {
    resetHero();
    monsterBeside();
    g.state.health = static_cast<int16_t>(health);
    seed(heroBegins(2));
    // The script stops at the potion's own pause, before the opponent's blow could change the
    // health.
    keys(" P");
    EXPECT_FALSE(returns([&] { game::fight(g, 2); }));
    EXPECT_EQ(rowText(24), "You down a potion for a quick boost.");
    // A potion adds 20 up to 250: 100 becomes 120, 240 becomes 250, and 300 is even brought down
    // to 250.
    EXPECT_EQ(g.state.health, std::min(250, health + 20));
    EXPECT_EQ(g.state.potions, 0);
    EXPECT_EQ(g.state.potionsDrunk, 1);
  }
}

// With U the rest of the fight is attacks without prompts; the hero, far
// stronger, wins and is paid.
TEST_F(FightTest, AutoAttackWinsAndPays) {
  monsterBeside();
  g.state.attack = 30;
  g.state.defense = 30;
  g.state.gold = 990;
  seed(heroBegins(2, 4242));
  // The spaces answer the pauses; there only have to be enough of them, as the fight returns with
  // some left over.
  keys(" U" + std::string(60, ' '));
  EXPECT_TRUE(returns([&] { game::fight(g, 2); })) << rowText(24);
  EXPECT_EQ(g.state.bladeKills, 1);
  int kills = 0;
  // A level 1 hero meets kinds 1 to 3, so the kill must be in one of these three tallies.
  for (int k = 1; k <= 3; ++k) kills += g.state.kills[k];
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(g.state.gold, 993) << "corpse gold is not capped at 999";
  // A level 1 monster carries 2 + 1 gold, since the roll adds nothing at that level.
  EXPECT_EQ(g.state.goldFound, 3);
  // Map cells are drawn one row and one column further on, so cell (11, 10) is at row 11, column
  // 12.
  EXPECT_EQ(glyphAt(11, 12), '5') << "the monster's cell is drawn again";
}

// A beaten Champion still has his empty purse announced, and counts as a duel
// won.
TEST_F(FightTest, ChampionPaysNothing) {
  g.state.attack = 40;
  g.state.defense = 40;
  g.state.health = 250;
  // The Champion stands one cell to the left of the hero, at (9, 10).
  g.state.tile(9, 10) = game::TILE_TOWN;
  std::string script = " U";
  // How many pauses the duel takes depends on its draws, so the script grows by one space a try,
  // from the same seed, until it stops at the line about the gold.
  for (int n = 0; n < 40 && rowText(24).rfind("You find", 0) != 0; ++n) {
    script += " ";
    seed(321);
    keys(script);
    EXPECT_FALSE(returns([&] { game::fight(g, game::kChampion); }));
  }
  EXPECT_EQ(rowText(24), "You find 0 gold on the corpse.. gross.");
  seed(321);
  keys(script + " ");
  EXPECT_TRUE(returns([&] { game::fight(g, game::kChampion); }));
  // Still 1 after all the tries above, since they ended before the kill was counted.
  EXPECT_EQ(g.state.kills[21], 1);
  EXPECT_EQ(g.state.gold, 0);
  EXPECT_EQ(glyphAt(11, 10), 176) << "the town cell is drawn again";
}

TEST_F(FightTest, FireballKillsByMagic) {
  monsterBeside();
  g.state.spellLearned[7] = 1;
  g.state.magic = 2;
  // A state in which the hero begins and one fireball is enough.
  uint32_t start = 0;
  for (;; ++start) {
    seed(start);
    const Opponent o = game::makeOpponent(g, 2);
    if (con.random().pick(100) + 1 < 50) continue;
    // Called on the same generator right after the initiative roll, which is where the fight draws
    // the spell's damage.
    if (game::attackSpellDamage(con.random(), 7, o.defense) >= o.hp) break;
  }
  seed(start);
  keys(" S{Enter}");
  EXPECT_FALSE(returns([&] { game::fight(g, 2); }));
  EXPECT_EQ(rowText(24).substr(0, 27), "You hurl a fireball at the ");
  // A fireball uses up 2 magic, so the supply is renewed before the state is played again.
  g.state.magic = 2;
  seed(start);
  keys(" S{Enter} ");
  EXPECT_FALSE(returns([&] { game::fight(g, 2); }));
  EXPECT_EQ(rowText(24).substr(rowText(24).size() - 18), " howls as it dies.");
  g.state.magic = 2;
  seed(start);
  // The three spaces after the cast pass the spell line, the death line and the gold line, after
  // which the fight returns.
  keys(" S{Enter}   ");
  EXPECT_TRUE(returns([&] { game::fight(g, 2); }));
  EXPECT_EQ(g.state.magicKills, 1);
  EXPECT_EQ(g.state.bladeKills, 0);
  EXPECT_EQ(g.state.magic, 0);
}

// The colours of a fight, each at the pause or prompt a script stops at.
TEST_F(FightTest, Colours) {
  monsterBeside();
  g.state.spellLearned[7] = 1;
  // A state in which the hero begins and one fireball is enough.
  uint32_t start = 0;
  for (;; ++start) {
    seed(start);
    const Opponent o = game::makeOpponent(g, 2);
    if (con.random().pick(100) + 1 < 50) continue;
    if (game::attackSpellDamage(con.random(), 7, o.defense) >= o.hp) break;
  }
  // The scripts are beginnings of the same fight, each stopping at the moment to be looked at. Row
  // 11, column 12 is the monster's cell, and glyph 3 in row 23 is the first character of the
  // status text.
  struct Case {
    const char* what;
    const char* keys;
    int row, col, glyph, colour;
  } const cases[] = {
      {"opening", "", 24, 1, 'A', 3},
      {"opponent", " ", 11, 12, 234, 12},
      {"status bracket", " ", 23, 1, '[', 8},
      {"status text", " ", 23, 2, 3, 15},
      {"prompt", " ", 24, 1, '(', 12},
      {"hero's blow", " A", 24, 1, 0, 15},
      {"opponent's blow", " A ", 24, 1, 0, 3},
      {"spell line", " S{Enter}", 24, 1, 'Y', 15},
      {"victory", " S{Enter} ", 24, 1, 'T', 15},
      {"corpse mark", " S{Enter} ", 11, 12, '*', 4},
      {"corpse gold", " S{Enter}  ", 24, 1, 'Y', 14},
  };
  for (const Case& c : cases) {
    // The state carries over from case to case, so the magic spent and the health lost are put
    // back.
    g.state.magic = 2;
    g.state.health = 150;
    seed(start);
    keys(c.keys);
    EXPECT_FALSE(returns([&] { game::fight(g, 2); })) << c.what;
    // Glyph 0 stands for a line whose first letter depends on the draws; only its colour is
    // compared.
    if (c.glyph != 0) {
      EXPECT_EQ(glyphAt(c.row, c.col), c.glyph) << c.what;
    }
    EXPECT_EQ(colourAt(c.row, c.col), c.colour) << c.what;
  }
}

TEST_F(FightTest, AttackSpellWithoutMagicLosesTheRound) {
  monsterBeside();
  // The only spell learned, so Enter takes it from the menu; it costs more than the 4 magic given
  // here.
  g.state.spellLearned[9] = 1;
  g.state.magic = 4;
  seed(heroBegins(2));
  keys(" S{Enter}");
  EXPECT_FALSE(returns([&] { game::fight(g, 2); }));
  EXPECT_EQ(rowText(24), "You should've bought magic first..");
  EXPECT_EQ(g.state.magic, 4);
  EXPECT_EQ(g.state.damageDealt, 0);
}

TEST_F(FightTest, DeathEndsThroughTheFinalStatistics) {
  monsterBeside();
  g.state.health = 1;
  g.state.defense = 1;
  g.state.level = 10;
  g.state.monsters[2] = {11, 10};
  // A state in which the monster lands a blow first.
  seed(99);
  std::string script = " ";
  // No spell is learned, so S spends the round and the opponent strikes until the 1 health is
  // gone.
  for (int i = 0; i < 200; ++i) script += "S ";
  keys(script);
  // Death ends the program from inside the fight, which also gives false; the health and the final
  // statistics below tell it apart from a script that ran out.
  EXPECT_FALSE(returns([&] { game::fight(g, 2); }));
  EXPECT_EQ(g.state.health, 0);
  EXPECT_EQ(rowText(1), "Thanks for playing!  Final stats:");
}

}  // namespace
