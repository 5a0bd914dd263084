// The buildings' prices, refusals and their order.
#include "game/town.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/state.h"
#include "game/tables.h"
#include "tests/rules_fixture.h"

namespace {

using game::GameState;
using rules_testing::RulesFixture;

// Each test plays a visit from a script: put a building under the hero, set the state that
// matters, queue the keys and run visitBuilding. returns() then tells two endings apart: true when
// the hero left the building, false when the visit still wanted a key after the script had run
// dry. The second ending freezes a visit halfway, so that a message or menu can be read off rows
// 23 and 24 before anything overwrites them.
class TownTest : public RulesFixture {
 protected:
  // Rewrites the map around the hero, so it must come after anything that moves him. It also
  // writes the tile to his west, so heroX needs a column to its left.
  void standOn(int16_t building) {
    g.state.tile(g.state.heroX, g.state.heroY) = building;
    g.state.tile(g.state.heroX - 1, g.state.heroY) = game::TILE_TOWN;
  }
};

// Each order, stopped at the pause after its message: the message, and the
// state once the space bar has been pressed and the hero has left.
struct Order {
  const char* what;
  int16_t building;
  // Runs after resetHero and standOn, so it names only what differs from a fresh hero.
  std::function<void(GameState&)> setUp;
  // Stops short of the key that ends the last pause; the loop below adds that key and the L
  // itself.
  const char* keys;
  // Compared as a prefix of row 24. Empty means the text is not checked here, as for the meals,
  // whose food is drawn at random.
  std::string message;
  // Sees the state after the second, longer run, not after the stop at the message.
  std::function<void(const GameState&)> check;
};

TEST_F(TownTest, OrdersPricesAndRefusals) {
  const Order orders[] = {
      {"inn, no gold", game::TILE_INN, [](GameState& s) { s.gold = 0; }, "B",
       "No gold?  No food.  Leave ya braggart!", [](const GameState& s) { EXPECT_EQ(s.gold, 0); }},
      {"inn, full", game::TILE_INN,
       [](GameState& s) {
         // Gold is plentiful here, so only the full stomach can refuse, and a refusal costs
         // nothing.
         s.gold = 3;
         s.health = 250;
       },
       "B", "Umph.. too full to eat any more. *burp*",
       [](const GameState& s) { EXPECT_EQ(s.gold, 3); }},
      {"inn, meal to the cap", game::TILE_INN,
       [](GameState& s) {
         // A meal costs 1 gold, and the healing stops at 250 even when only 2 points are missing.
         s.gold = 3;
         s.health = 248;
       },
       "B", "",
       [](const GameState& s) {
         EXPECT_EQ(s.gold, 2);
         EXPECT_EQ(s.health, 250);
       }},
      {"inn, meal above the cap", game::TILE_INN,
       [](GameState& s) {
         // Exactly 250 is refused as full, but 300 is still served, charged and brought down to
         // 250. A fullness test of "250 or more" would break this case.
         s.gold = 1;
         s.health = 300;
       },
       "B", "",
       [](const GameState& s) {
         EXPECT_EQ(s.gold, 0);
         EXPECT_EQ(s.health, 250);
       }},
      {"inn, gossip and quest keys do nothing", game::TILE_INN, [](GameState& s) { s.gold = 3; },
       "GQ", "(B)uy Food  (G)ossip  (L)eave", [](const GameState& s) { EXPECT_EQ(s.gold, 3); }},
      {"camp, gold test first", game::TILE_CAMP,
       [](GameState& s) {
         // Attack 2 at level 1 would earn "nothing new", but 26 gold is too little and that answer
         // comes first. The next case but one has the same skill with enough gold.
         s.attack = 2;
         s.gold = 26;
       },
       "A", "You expect to train for free?", [](const GameState& s) { EXPECT_EQ(s.gold, 26); }},
      {"camp, attack at level 1 needs a duel", game::TILE_CAMP, [](GameState& s) { s.gold = 27; },
       "A", "In order to train, you must win a duel.",
       [](const GameState& s) { EXPECT_EQ(s.gold, 0); }},
      {"camp, nothing new", game::TILE_CAMP,
       [](GameState& s) {
         s.attack = 2;
         s.gold = 100;
       },
       "A", "We've got nothing new to teach you yet.",
       [](const GameState& s) { EXPECT_EQ(s.gold, 100); }},
      {"camp, defense below the level", game::TILE_CAMP,
       [](GameState& s) {
         // The skill is weighed against the level: below it the lesson is simply sold, at it a
         // duel is due, above it nothing is taught. Here defense 1 is below level 3, and the 24
         // gold are the exact price.
         s.level = 3;
         s.gold = 24;
       },
       "D", "Try this block when you're attacked.",
       [](const GameState& s) {
         EXPECT_EQ(s.gold, 0);
         EXPECT_EQ(s.defense, 2);
       }},
      {"camp, second step of defense", game::TILE_CAMP,
       [](GameState& s) {
         // Same level, but one step of skill makes the lesson 4 gold dearer: 28 instead of 24.
         s.level = 3;
         s.defense = 2;
         s.gold = 28;
       },
       "D", "Try this block when you're attacked.",
       [](const GameState& s) {
         EXPECT_EQ(s.gold, 0);
         EXPECT_EQ(s.defense, 3);
       }},
      {"camp, attack below the level", game::TILE_CAMP,
       [](GameState& s) {
         // Attack 1 at level 2 costs 28, which leaves 12 of the 40.
         s.level = 2;
         s.gold = 40;
       },
       "A", "Ok, try this move next time you fight.",
       [](const GameState& s) {
         EXPECT_EQ(s.gold, 12);
         EXPECT_EQ(s.attack, 2);
       }},
      {"camp, defense at the level", game::TILE_CAMP,
       [](GameState& s) {
         // Skill and level are equal, so the duel starts. The 32 gold are gone although the script
         // ends before the duel does.
         s.level = 3;
         s.defense = 3;
         s.gold = 32;
       },
       "D", "In order to train, you must win a duel.",
       [](const GameState& s) { EXPECT_EQ(s.gold, 0); }},
      {"camp, defense above the level", game::TILE_CAMP,
       [](GameState& s) {
         s.level = 3;
         s.defense = 4;
         s.gold = 100;
       },
       "D", "We've got nothing new to teach you yet.",
       [](const GameState& s) { EXPECT_EQ(s.defense, 4); }},
      {"magic, too poor", game::TILE_APOTHECARY, [](GameState& s) { s.gold = 4; }, "M",
       "Can't pay?  Sorry kid, magic ain't free.",
       [](const GameState& s) { EXPECT_EQ(s.magic, 0); }},
      {"magic, full", game::TILE_APOTHECARY,
       [](GameState& s) {
         // 5 gold is just the price, so the refusal comes from the full 99 points and not from the
         // purse.
         s.gold = 5;
         s.magic = 99;
       },
       "M", "Looks like you've had enough for now..",
       [](const GameState& s) { EXPECT_EQ(s.gold, 5); }},
      {"magic, up to 99", game::TILE_APOTHECARY,
       [](GameState& s) {
         // One point short of full still sells at the full price of 5.
         s.gold = 5;
         s.magic = 98;
       },
       "M", "Hold still, I gotta zap ya.. *pop*",
       [](const GameState& s) {
         EXPECT_EQ(s.gold, 0);
         EXPECT_EQ(s.magic, 99);
       }},
      {"potion, too poor", game::TILE_APOTHECARY, [](GameState& s) { s.gold = 4; }, "P",
       "What, trying to put me out of business?",
       [](const GameState& s) { EXPECT_EQ(s.potions, 1); }},
      {"potion, full", game::TILE_APOTHECARY,
       [](GameState& s) {
         s.gold = 50;
         s.potions = 99;
       },
       "P", "You've got plenty, methinks.", [](const GameState& s) { EXPECT_EQ(s.gold, 50); }},
      {"potion, bought", game::TILE_APOTHECARY, [](GameState& s) { s.gold = 7; }, "P",
       "Remember.. you didn't get this from me..",
       [](const GameState& s) {
         // A potion costs 5, and a fresh hero already carries one, hence 2.
         EXPECT_EQ(s.gold, 2);
         EXPECT_EQ(s.potions, 2);
       }},
      {"spell, one per world", game::TILE_APOTHECARY,
       [](GameState& s) {
         // This refusal comes straight after S, before a spell can be chosen, however much gold
         // there is.
         s.gold = 500;
         s.spellTaughtThisLevel = 1;
       },
       "S", "Not now.. I need to rest my brain.",
       [](const GameState& s) { EXPECT_EQ(s.spellLearned[1], 0); }},
      {"spell, level before price", game::TILE_APOTHECARY, [](GameState& s) { s.gold = 0; },
       "S{Down}{Down}{Enter}", "Sorry, you're not ready for that one.",
       [](const GameState& s) { EXPECT_EQ(s.spellLearned[3], 0); }},
      {"spell, price before learned", game::TILE_APOTHECARY,
       [](GameState& s) {
         // The spell is both too dear and already known; the answer about the price shows which
         // test runs first.
         s.gold = 49;
         s.spellLearned[1] = 1;
       },
       "S{Enter}", "You expect me to teach you for peanuts?",
       [](const GameState& s) { EXPECT_EQ(s.gold, 49); }},
      {"spell, already learned", game::TILE_APOTHECARY,
       [](GameState& s) {
         s.gold = 60;
         s.spellLearned[1] = 1;
       },
       "S{Enter}", "I've already taught you that, dolt.",
       [](const GameState& s) { EXPECT_EQ(s.gold, 60); }},
      {"spell, taught", game::TILE_APOTHECARY,
       [](GameState& s) {
         // The menu opens on spell 1, so four Downs reach spell 5. Its price is exactly 100, and
         // level 3 is enough for it.
         s.gold = 100;
         s.level = 3;
       },
       "S{Down}{Down}{Down}{Down}{Enter}", "Ok, that spell works like this..",
       [](const GameState& s) {
         EXPECT_EQ(s.gold, 0);
         EXPECT_EQ(s.spellLearned[5], 1);
         // Teaching sets the flag that makes the apothecary refuse further lessons in this world.
         EXPECT_EQ(s.spellTaughtThisLevel, 1);
       }},
      {"spell menu left with Esc", game::TILE_APOTHECARY, [](GameState& s) { s.gold = 60; },
       "S{Esc}", "Buy: (M)agic/(S)pell/(P)otion  (L)eave",
       [](const GameState& s) { EXPECT_EQ(s.gold, 60); }},
      {"elder, lairs left", game::TILE_ELDER, [](GameState& s) { s.lairsLeft = 2; }, "",
       "Stop by when you destroy all the lairs.",
       [](const GameState& s) { EXPECT_EQ(s.level, 1); }},
      {"elder, retire refused", game::TILE_ELDER, [](GameState& s) { s.lairsLeft = 1; }, " RxN",
       "(Q)uest  (R)etire  (L)eave", [](const GameState& s) { EXPECT_EQ(s.level, 1); }},
  };
  // Each order is played twice from the same state: once cut off at the message, once through to
  // the door.
  for (const Order& o : orders) {
    SCOPED_TRACE(o.what);
    resetHero();
    standOn(o.building);
    o.setUp(g.state);
    // Taken after setUp, so that the second run starts from the prepared state. Without it a
    // purchase made in the first run could be charged twice.
    const GameState before = g.state;
    keys(o.keys);
    EXPECT_FALSE(returns([&] { game::visitBuilding(g); }));
    if (!o.message.empty()) {
      EXPECT_EQ(rowText(24).substr(0, o.message.size()), o.message);
    }
    g.state = before;
    // The space ends the pause after the message and L leaves. Where the visit is over sooner, as
    // for the penniless guest at the inn, the L is left over.
    keys(std::string(o.keys) + " L");
    // A duel goes on past the end of the script; everything else leaves.
    const bool duel = o.message == "In order to train, you must win a duel.";
    EXPECT_EQ(returns([&] { game::visitBuilding(g); }), !duel);
    if (!duel) {
      // Back outside, row 23 holds the hero's status line again, which starts with a bracket and
      // the heart.
      EXPECT_EQ(rowText(23).substr(0, 2), "[\x03");
    }
    o.check(g.state);
  }
}

TEST_F(TownTest, HeadingsAndMenus) {
  struct Case {
    int16_t building;
    std::string heading, menu;
  };
  const Case cases[] = {
      {game::TILE_INN, "Ye Olde Inn $42", "(B)uy Food  (G)ossip  (L)eave"},
      {game::TILE_CAMP, "Campe of Training $42", "Train: (A)ttack/(D)efense  (L)eave"},
      {game::TILE_APOTHECARY, "Yon Apothecary $42", "Buy: (M)agic/(S)pell/(P)otion  (L)eave"},
  };
  for (const Case& c : cases) {
    resetHero();
    standOn(c.building);
    g.state.gold = 42;
    // With no keys at all the visit stops at its first prompt, with the heading and menu still on
    // the screen.
    keys("");
    EXPECT_FALSE(returns([&] { game::visitBuilding(g); }));
    EXPECT_EQ(rowText(23), c.heading);
    EXPECT_EQ(rowText(24), c.menu);
  }
  // After a purchase the gold is shown again after the name.
  resetHero();
  standOn(game::TILE_APOTHECARY);
  g.state.gold = 42;
  // The space ends the pause after the purchase, and the visit then waits at the menu with the
  // heading redrawn: 42 - 5 = 37.
  keys("M ");
  EXPECT_FALSE(returns([&] { game::visitBuilding(g); }));
  EXPECT_EQ(rowText(23), "Yon Apothecary $37");
}

// A fresh hero has no gold, so ordering food gets him thrown out. The script has no L: the space
// after the message must be enough to end the visit.
TEST_F(TownTest, ThrownOutOfTheInnLeavesAtOnce) {
  standOn(game::TILE_INN);
  keys("B ");
  EXPECT_TRUE(returns([&] { game::visitBuilding(g); }));
  // The literal is cut after each hex escape because an escape swallows all hex digits that
  // follow: "\x03150" would be read as one character.
  EXPECT_EQ(rowText(23),
            "[\x03"
            "150 $0 \x15"
            "0 \xeb"
            "1 A:1 D:1 Lvl:1]");
  EXPECT_EQ(rowText(24), "");
}

TEST_F(TownTest, ElderRewardsAClearedWorld) {
  standOn(game::TILE_ELDER);
  g.state.lairsLeft = 0;
  g.state.spellTaughtThisLevel = 1;
  keys(" ");
  // The visit has not ended, yet the reward is already in the state: level, lairs and monsters
  // change before the thanks are dismissed.
  EXPECT_FALSE(returns([&] { game::visitBuilding(g); }));
  EXPECT_EQ(g.state.level, 2);
  EXPECT_EQ(g.state.spellTaughtThisLevel, 0) << "the new world brings a new lesson";
  EXPECT_EQ(g.state.lairsLeft, 2);
  EXPECT_EQ(static_cast<int>(g.state.monsters.size()), game::monsterCount(2) + 1);
  EXPECT_EQ(rowText(24), "Thanks! If only the peace could last..");
  // Nothing is reset here. The second visit starts from the world the first one made, so a reward
  // given twice would show as level 3.
  keys(" L");
  EXPECT_TRUE(returns([&] { game::visitBuilding(g); }));
  EXPECT_EQ(g.state.level, 2) << "the next visit finds the new lairs standing";
}

TEST_F(TownTest, DuelWonRaisesTheSkill) {
  standOn(game::TILE_CAMP);
  g.state.gold = 30;
  keys("A");
  EXPECT_FALSE(returns([&] { game::visitBuilding(g); }));
  // glyphAt takes the row first, while tile() takes x first. The mark stands one row below the
  // hero.
  EXPECT_EQ(glyphAt(g.state.heroY + 1, g.state.heroX), 234) << "the Champion's mark";
  EXPECT_EQ(g.state.gold, 30) << "paid after the pause";

  // The first visit was abandoned in mid-duel, so the fight is played again from a fresh hero.
  resetHero();
  standOn(game::TILE_CAMP);
  g.state.gold = 30;
  g.state.health = 250;
  // Each pause takes one space (a U in a pause is ignored); at the prompt
  // the U turns on the attacks. The camp ignores what is left before L.
  std::string script = "A";
  // 200 rounds is only an upper bound. If a duel outlasted them, the script would run dry and the
  // visit would not return.
  for (int i = 0; i < 200; ++i) script += " U";
  keys(script + "L");
  EXPECT_TRUE(returns([&] { game::visitBuilding(g); }));
  EXPECT_EQ(g.state.attack, 2);
  // The lesson costs 27 at level 1 with attack 1: 30 - 27 = 3.
  EXPECT_EQ(g.state.gold, 3);
  // The won duel is counted among the kills, under index 21.
  EXPECT_EQ(g.state.kills[21], 1);
}

// The meal names the food drawn for it.
TEST_F(TownTest, MealNamesTheDrawnFood) {
  for (uint32_t i = 0; i < 30; ++i) {
    resetHero();
    standOn(game::TILE_INN);
    g.state.gold = 5;
    // Spreads the thirty seeds out: 2, 15553, 31104 and so on.
    seed(i * 15551u + 2u);
    // A copy by value, taken after seeding and before the visit, so drawing from it leaves the
    // console's own generator untouched. The forecast holds only while the food is the first
    // number the visit draws.
    pc::Random copy = con.random();
    // Moves the draw from 0..11 to the food numbers 1..12.
    const int food = copy.pick(12) + 1;
    keys("B");
    EXPECT_FALSE(returns([&] { game::visitBuilding(g); }));
    EXPECT_EQ(rowText(24), "Mmm, that " + std::string(game::foodNames(food)) + " hits the spot!");
  }
}

// The colours of the buildings' rows: names in green, gold in red, the
// grey options, messages in white, the Champion's mark in cyan.
TEST_F(TownTest, Colours) {
  struct Case {
    const char* what;
    int16_t building;
    int gold;
    const char* keys;
    // Rows and columns count from 1: in "Ye Olde Inn $3" the dollar sign is column 13.
    int row, col, glyph, colour;
  };
  const Case cases[] = {
      {"name", game::TILE_INN, 3, "", 23, 1, 'Y', 2},
      {"gold after the name", game::TILE_INN, 3, "", 23, 13, '$', 12},
      {"inn menu", game::TILE_INN, 3, "", 24, 1, '(', 15},
      {"gossip in grey", game::TILE_INN, 3, "", 24, 13, '(', 8},
      {"leave in white", game::TILE_INN, 3, "", 24, 23, '(', 15},
      {"gold after a meal", game::TILE_INN, 3, "B ", 23, 13, '$', 12},
      {"message", game::TILE_APOTHECARY, 0, "M", 24, 1, 'C', 15},
      {"quest in grey", game::TILE_ELDER, 0, " ", 24, 1, '(', 8},
      {"retire in white", game::TILE_ELDER, 0, " ", 24, 10, '(', 15},
      {"Champion's mark", game::TILE_CAMP, 27, "A", 11, 10, 234, 3},
  };
  for (const Case& c : cases) {
    resetHero();
    standOn(c.building);
    g.state.gold = static_cast<int16_t>(c.gold);
    keys(c.keys);
    // Each script must run dry inside the building; once the hero leaves, the status line replaces
    // the heading on row 23.
    EXPECT_FALSE(returns([&] { game::visitBuilding(g); })) << c.what;
    EXPECT_EQ(glyphAt(c.row, c.col), c.glyph) << c.what;
    EXPECT_EQ(colourAt(c.row, c.col), c.colour) << c.what;
  }
}

TEST(TrainingPrice, ByLevelAndSkill) {
  struct Case {
    int level, attack, defense, attackPrice, defensePrice;
  };
  // The rows fit 22 + level + 4 x attack, and 5 less for defense at the same skill: level 3 with
  // skill 2 gives 22 + 3 + 8 = 33 and 28.
  const Case cases[] = {{1, 1, 1, 27, 22}, {3, 1, 1, 29, 24}, {3, 2, 2, 33, 28}, {3, 3, 3, 37, 32}};
  for (const Case& c : cases) {
    // The prices depend on the state alone, so this test needs neither the fixture nor a console.
    GameState s;
    s.level = static_cast<int16_t>(c.level);
    s.attack = static_cast<int16_t>(c.attack);
    s.defense = static_cast<int16_t>(c.defense);
    EXPECT_EQ(game::attackTrainingPrice(s), c.attackPrice);
    EXPECT_EQ(game::defenseTrainingPrice(s), c.defensePrice);
  }
}

}  // namespace
