// The playing screen's drawing and the statistics lines.
#include <gtest/gtest.h>

#include "game/screen.h"
#include "game/stats.h"
#include "tests/game_fixture.h"

namespace {

using game_testing::GameFixture;

TEST(StatusText, ValuesWithoutLeadingBlanks) {
  struct Case {
    int16_t health, gold, magic, potions, attack, defense, level;
    std::string expected;
  };
  // The strings are split after each hex escape because C++ lets an escape take every hex digit
  // that follows: "\x03" run together with "150" would be read as one oversized character.
  const Case cases[] = {
      {150, 0, 0, 1, 1, 1, 1,
       "\x03"
       "150 $0 \x15"
       "0 \xeb"
       "1 A:1 D:1 Lvl:1"},
      {0, 999, 99, 99, 12, 10, 7,
       "\x03"
       "0 $999 \x15"
       "99 \xeb"
       "99 A:12 D:10 Lvl:7"},
      {500, 42, 3, 0, 2, 3, 12,
       "\x03"
       "500 $42 \x15"
       "3 \xeb"
       "0 A:2 D:3 Lvl:12"},
  };
  for (const Case& c : cases) {
    game::GameState s;
    s.health = c.health;
    s.gold = c.gold;
    s.magic = c.magic;
    s.potions = c.potions;
    s.attack = c.attack;
    s.defense = c.defense;
    s.level = c.level;
    EXPECT_EQ(game::statusText(s), c.expected);
  }
}

TEST_F(GameFixture, StatusLineFillsRow23AndWipesLeftovers) {
  // The row is first filled with forty x, so any cell the status line fails to overwrite would
  // show up in the text comparison.
  con.locate(23, 1);
  con.printText(std::string(40, 'x'));
  g.state.gold = 0;
  g.state.magic = 0;
  game::drawStatusLine(g);
  const std::string text = game::statusText(g.state);
  EXPECT_EQ(rowText(23), "[" + text + "]");
  EXPECT_EQ(con.screen().at(23, 40).glyph, ' ');
  EXPECT_EQ(con.screen().at(23, 1).attr, 8);
  EXPECT_EQ(con.screen().at(23, 2).attr, 15);
  // The text begins in column 2, after the opening bracket, which puts the closing one at its
  // length + 2. Here the text has 27 characters, so the bracket stands in column 29.
  EXPECT_EQ(con.screen().at(23, static_cast<int>(text.size()) + 2).attr, 8);
  EXPECT_EQ(rowText(24), "");
}

TEST_F(GameFixture, TilesAndFrame) {
  struct Case {
    int16_t code;
    uint8_t glyph, colour;
  };
  // Colour 0 in this table means the colour is not tested, as for the two codes that draw a blank.
  const Case cases[] = {
      {-1, ' ', 0}, {0, ' ', 0}, {1, '1', 7},  {9, '9', 7},  {10, 239, 12}, {11, 6, 2},
      {12, 247, 1}, {13, 5, 10}, {14, 'o', 8}, {15, 176, 2}, {16, 227, 6},  {19, 227, 6},
  };
  int x = 1;
  // The codes go side by side into map row 3 from column 1, and are read back from screen row 4
  // starting at column 2.
  for (const Case& c : cases) g.state.tile(x++, 3) = c.code;
  game::drawMap(g);
  x = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const pc::Cell cell = con.screen().at(4, x++ + 1);
    EXPECT_EQ(cell.glyph, c.glyph);
    if (c.colour != 0) {
      EXPECT_EQ(cell.attr, c.colour);
    }
  }
  EXPECT_EQ(con.screen().at(1, 1).glyph, 201);
  EXPECT_EQ(con.screen().at(1, 40).glyph, 187);
  EXPECT_EQ(con.screen().at(22, 1).glyph, 200);
  EXPECT_EQ(con.screen().at(22, 40).glyph, 188);
  EXPECT_EQ(con.screen().at(12, 40).glyph, 186);
  EXPECT_EQ(rowText(1).substr(13, 14), "The Tarnhollow");
  game::drawHero(g);
  // The hero stands at map (10, 10), hence row 11, column 11 inside the frame.
  EXPECT_EQ(con.screen().at(11, 11), (pc::Cell{1, 42}));
}

TEST(StatsLines, Record) {
  game::GameState s;
  s.heroName = "Abcdefghijklmnopqrst";
  s.level = 12;
  s.attack = 4;
  s.defense = 5;
  s.gold = 999;
  s.magic = 3;
  s.potions = 2;
  // This total and the damage dealt below are larger than a 16-bit integer can hold, so both
  // counters need a wider type.
  s.goldFound = 70000;
  s.potionsDrunk = 6;
  s.bladeKills = 7;
  s.magicKills = 0;
  // The duels line is taken from this one entry of the kill counts; it is raised to 3 further down
  // to prove the link.
  s.kills[21] = 0;
  s.lairsDestroyed = 8;
  s.timesFled = 9;
  s.damageDealt = 100000;
  s.damageTaken = 11;
  s.heroDodges = 12;
  s.monsterDodges = 13;
  s.heroAbsorbs = 14;
  s.monsterAbsorbs = 15;
  const std::vector<std::string> expected = {
      "Abcdefghijklmnopqrst  Level:12",
      "",
      "Attack: 4  Defense: 5",
      "Gold: 999  Magic: 3  Potions: 2",
      "Total gold found: 70000",
      "Total potions drunk: 6",
      "",
      "7 monsters have fell to your blade.",
      "0 monsters have died by your magic.",
      "You have won 0 duels.",
      "",
      "Lairs destroyed: 8  Times fled: 9",
      "Total damage dealt: 100000",
      "Total damage received: 11",
      "Attacks dodged by you: 12",
      "Attacks dodged by monsters: 13",
      "Attacks absorbed by you: 14",
      "Attacks absorbed by monsters: 15",
  };
  EXPECT_EQ(game::statsLines(s), expected);
  // Names are stored padded to twenty characters. The full-length name above has nothing to trim,
  // while this one must lose its blanks before the level.
  s.heroName = "Bo                  ";
  s.kills[21] = 3;
  EXPECT_EQ(game::statsLines(s)[0], "Bo  Level:12");
  EXPECT_EQ(game::statsLines(s)[9], "You have won 3 duels.");
}

TEST_F(GameFixture, StatsScreenRowsAndColours) {
  con.clearWindow();
  game::showStats(g);
  EXPECT_EQ(rowText(1), "Tess  Level:1");
  EXPECT_EQ(con.screen().at(1, 1).attr, 2);
  // "Tess" fills columns 1 to 4, so column 5 is the first cell after the name, where the second
  // colour has taken over.
  EXPECT_EQ(con.screen().at(1, 5).attr, 12);
  EXPECT_EQ(rowText(10), "You have won 0 duels.");
  EXPECT_EQ(con.screen().at(10, 1).attr, 3);
  EXPECT_EQ(rowText(18), "Attacks absorbed by monsters: 0");
  EXPECT_EQ(con.screen().at(18, 1).attr, 7);
}

// With these values the line would need 11 + 2 + 12 + 2 + 14 = 41 columns, one more than the
// screen has. Only the last number moves down, and every later line starts one row lower: the gold
// total is on row 6 instead of 5.
TEST_F(GameFixture, AStatsLineTooLongForTheRowBreaksBeforeTheNumberThatDoesNotFit) {
  g.state.gold = 32767;
  g.state.magic = 32767;
  g.state.potions = 32767;
  con.clearWindow();
  game::showStats(g);
  EXPECT_EQ(rowText(4), "Gold: 32767  Magic: 32767  Potions:");
  EXPECT_EQ(rowText(5), "32767");
  EXPECT_EQ(rowText(6), "Total gold found: 0");
}

// The heading and a blank row push the record down by two, so its first line is on row 3 and its
// eighteenth on row 20.
TEST_F(GameFixture, FinalStatsWaitForAnyKeyAndEnd) {
  keys("q");
  EXPECT_EQ(endStatusOf([&] { game::showFinalStats(g); }), 0);
  EXPECT_EQ(rowText(1), "Thanks for playing!  Final stats:");
  EXPECT_EQ(rowText(3), "Tess  Level:1");
  EXPECT_EQ(rowText(20), "Attacks absorbed by monsters: 0");
}

}  // namespace
