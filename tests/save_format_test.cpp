// The text of a saved game: what is written, that it reads back as the same
// game, and that every kind of damaged file is refused as a whole.
#include "game/save_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using game::GameState;
using game::GridPos;

// A game at level 3 with a different value in every field, every tile code
// somewhere on the map, two torched lairs and one standing.
GameState sampleGame() {
  // Every field is set by hand because the tests below quote exact lines of the file made from
  // this game. A new value here needs the expected lines, the replaced lines and the sample
  // numbers in the case tables changed with it.
  GameState s;
  // The name is padded with blanks to 20 characters; the damage table shows that 19 or 21 between
  // the quotes are refused.
  s.heroName = "Bob the Bold        ";
  s.heroX = 5;
  s.heroY = 7;
  s.move = 3;
  s.health = 312;
  s.level = 3;
  s.spellTaughtThisLevel = 1;
  s.gold = 1234;
  s.magic = 17;
  s.potions = 4;
  // The highest attack that level 3 allows, level + 1. It is written as 4 * 3 + 27 = 39, so the
  // damaged line with 42 decodes to 5 and is one too many.
  s.attack = 4;
  s.defense = 2;
  for (int i = 1; i <= 9; ++i) s.spellLearned[static_cast<size_t>(i)] = i % 2;
  for (int i = 1; i <= 22; ++i) s.kills[static_cast<size_t>(i)] = static_cast<int16_t>(i * 3);
  s.bladeKills = 41;
  s.magicKills = 9;
  // Far above 16 bits, and written without scrambling: three times this value would no longer fit
  // a signed 32-bit number.
  s.damageDealt = 2000000000;
  s.damageTaken = 65000;
  s.goldFound = 123456;
  s.potionsDrunk = 6;
  s.monsterDodges = 11;
  s.monsterAbsorbs = 12;
  s.heroDodges = 13;
  s.heroAbsorbs = 14;
  s.lairsDestroyed = 2;
  s.timesFled = 1;
  // The fill uses only codes 1 to 9, so it makes neither a standing lair (10) nor a torched one
  // (-1). The special cells must be set after it, or it would overwrite them.
  for (int x = 1; x <= 38; ++x)
    for (int y = 1; y <= 20; ++y) s.tile(x, y) = static_cast<int16_t>(1 + (x + y) % 9);
  // Codes -1 to 19 go to x = 1 to 21 of the top row: the torched lair's -1 lands on (1, 1) and the
  // standing lair's 10 on (12, 1).
  for (int code = -1; code <= 19; ++code) s.tile(code + 2, 1) = static_cast<int16_t>(code);
  s.tile(30, 10) = game::TILE_TORCHED_LAIR;
  // This is the cell the hero stands on, at heroX 5 and heroY 7.
  s.tile(5, 7) = game::TILE_TOWN;
  s.lairsLeft = 1;  // the one 10 of the first row
  // Level 3 has 29 monsters, and slot 0 is unused so that indexes match the monsters' numbers. The
  // caches below follow the same rule with 26 and 27.
  s.monsters.assign(30, GridPos{});
  // Each monster has its own column, so no two share a cell, which the reader would refuse.
  // Monster 29 stands at (29, 29 % 20 + 1) = (29, 10).
  for (int i = 1; i <= 29; ++i)
    s.monsters[static_cast<size_t>(i)] = {static_cast<int16_t>(i),
                                          static_cast<int16_t>(i % 20 + 1)};
  s.caches.assign(27, GridPos{});
  // Every fourth cache is at (0, 0), the mark of one already found. The others lie along the
  // bottom row, from (38, 20) for cache 1 to (13, 20) for cache 26.
  for (int i = 1; i <= 26; ++i)
    s.caches[static_cast<size_t>(i)] =
        i % 4 == 0 ? GridPos{0, 0} : GridPos{static_cast<int16_t>(39 - i), 20};
  return s;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A CR LF at the very end adds no empty line, while a last piece without one still counts as a
  // line. A lone LF stays inside its line.
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Line n (1-based) replaced by `content`.
std::string withLine(const std::string& text, int n, const std::string& content) {
  std::vector<std::string> lines = splitLines(text);
  // n must lie between 1 and the number of lines. All lines are then joined with CR LF again, so
  // the chosen line is the only difference from a well-formed text.
  lines[static_cast<size_t>(n - 1)] = content;
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// Where line n (1-based) starts.
size_t lineStart(const std::string& text, int n) {
  // The text must hold at least n - 1 CR LF pairs, since a failed search is not caught here. The
  // result counts bytes, so substr(0, lineStart(text, n)) keeps exactly the first n - 1 lines with
  // their ends.
  size_t pos = 0;
  for (int i = 1; i < n; ++i) pos = text.find("\r\n", pos) + 2;
  return pos;
}

TEST(SaveFormat, WritesTheLayoutWithItsScrambledFields) {
  std::string text = game::formatSave(sampleGame());
  std::vector<std::string> lines = splitLines(text);
  // That is 40 lines of name, hero and tallies, 38 * 20 = 760 map cells, one for lairsLeft, 29
  // monsters and 26 caches.
  ASSERT_EQ(lines.size(), 856u);  // 841 + 5 x level 3
  // The line ends are counted on their own because splitLines would also give 856 lines if the
  // last one were not ended.
  size_t crlf = 0;
  for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2)) ++crlf;
  EXPECT_EQ(crlf, 856u);
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);

  // The constants of the scrambling are fixed for good: older saves depend
  // on them. A: v * 3 + 27, B: v * 7 + 42, spells v + 5, kills v + 13.
  struct Expect {
    int line;
    std::string text;
  };
  for (const Expect& e : {Expect{1, "\"Bob the Bold        \""},
                          Expect{2, "42,91,3"},
                          Expect{3, "963,63,1"},
                          Expect{4, "3729,161,4"},
                          Expect{5, "39,56"},
                          Expect{6, "6"},
                          Expect{7, "5"},
                          Expect{15, "16"},
                          Expect{36, "79"},
                          Expect{37, "150,105,2000000000"},
                          Expect{38, "195027,864234,6"},
                          Expect{39, "60,126,13"},
                          Expect{40, "69,56,1"},
                          Expect{41, "-1"},         // cell (1, 1): a torched lair
                          Expect{61, "0"},          // cell (2, 1)
                          Expect{261, "10"},        // cell (12, 1): the standing lair
                          Expect{801, "1"},         // lairsLeft
                          Expect{802, "1,2"},       // monster 1
                          Expect{830, "29,10"},     // monster 29
                          Expect{831, "38,20"},     // cache 1
                          Expect{834, "0,0"},       // cache 4, found
                          Expect{856, "13,20"}}) {  // cache 26
    EXPECT_EQ(lines[static_cast<size_t>(e.line - 1)], e.text) << "line " << e.line;
  }
}

TEST(SaveFormat, ReadsBackEveryFieldExactly) {
  GameState original = sampleGame();
  std::string text = game::formatSave(original);
  std::string problem;
  std::optional<GameState> loaded = game::parseSave(text, &problem);
  ASSERT_TRUE(loaded) << problem;
  // The file is a field-by-field image, so equal files mean equal games.
  EXPECT_EQ(game::formatSave(*loaded), text);
  // Equal texts cannot reveal a field that the writer leaves out or that both sides swap, so the
  // fields are also compared directly.
  EXPECT_EQ(loaded->heroName, original.heroName);
  EXPECT_EQ(loaded->tile(1, 1), game::TILE_TORCHED_LAIR);
  EXPECT_EQ(loaded->tile(30, 10), game::TILE_TORCHED_LAIR);
  EXPECT_EQ(loaded->damageDealt, 2000000000);
  EXPECT_EQ(loaded->monsters, original.monsters);
  EXPECT_EQ(loaded->caches, original.caches);
  EXPECT_EQ(loaded->worldMap, original.worldMap);
  EXPECT_EQ(loaded->kills, original.kills);
  EXPECT_EQ(loaded->spellLearned, original.spellLearned);
}

// Saves the game itself wrote, kept as the fuzzer's seeds: each must still
// load, and writing the loaded game must give back the very same bytes.
TEST(SaveFormat, EverySaveTheGameWroteStillLoads) {
  namespace fs = std::filesystem;
  // Counts the files so that an empty folder fails the test instead of passing with nothing
  // checked.
  int seen = 0;
  for (const auto& entry :
       fs::directory_iterator(fs::path(SUITE_SOURCE_DIR) / "fuzz/corpus/save")) {
    // Binary mode, because the comparison below is byte for byte and includes the CR LF ends.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string problem;
    std::optional<GameState> loaded = game::parseSave(text.str(), &problem);
    ASSERT_TRUE(loaded) << entry.path() << ": " << problem;
    EXPECT_EQ(game::formatSave(*loaded), text.str()) << entry.path();
    ++seen;
  }
  EXPECT_GT(seen, 0);
}

// Gold and the tallies are 16-bit sums that wrap in a long game; whatever
// they hold, the game loads as it was saved.
TEST(SaveFormat, ReadsBackWrappedSumsAndTheEdgesOfEveryField) {
  struct Case {
    const char* what;
    void (*change)(GameState&);
  };
  // Scrambling takes 16-bit values out of the 16-bit range: gold at -32768 is written as -32768 *
  // 3 + 27 = -98277 and must still decode to a legal value.
  for (const Case& c : std::initializer_list<Case>{
           {"gold wrapped below zero", [](GameState& s) { s.gold = -32768; }},
           {"gold at its top", [](GameState& s) { s.gold = 32767; }},
           {"a kill tally wrapped", [](GameState& s) { s.kills[3] = -5; }},
           {"tallies wrapped",
            [](GameState& s) {
              s.bladeKills = -1;
              s.magicKills = -2;
              s.potionsDrunk = -3;
              s.monsterDodges = -4;
              s.monsterAbsorbs = -5;
              s.heroDodges = -6;
              s.heroAbsorbs = -7;
              s.lairsDestroyed = -8;
              s.timesFled = -32768;
            }},
           {"health, magic and potions at their top",
            [](GameState& s) {
              s.health = 32767;
              s.magic = 32767;
              s.potions = 32767;
            }},
           {"32-bit tallies near their top",
            [](GameState& s) {
              // The scrambled forms still fit a signed 32-bit number: 700000000 * 3 + 27 =
              // 2100000027 and 300000000 * 7 + 42 = 2100000042. Damage dealt is written plain, so
              // it can go right up to the limit.
              s.damageDealt = 2147483647;
              s.damageTaken = 700000000;
              s.goldFound = 300000000;
            }},
       }) {
    GameState s = sampleGame();
    c.change(s);
    const std::string text = game::formatSave(s);
    std::string problem;
    std::optional<GameState> loaded = game::parseSave(text, &problem);
    ASSERT_TRUE(loaded) << c.what << ": " << problem;
    EXPECT_EQ(game::formatSave(*loaded), text) << c.what;
  }
}

// The scrambled numbers are reals: a whole number written with a point or
// an exponent reads as the number itself, and any other is rounded after
// decoding, halves to the even neighbour. A file whose line ends lost their
// CR reads as well. Each case must give back the sample game exactly.
TEST(SaveFormat, ReadsScrambledNumbersAsRealsAndLineEndsOfLFAlone) {
  const std::string good = game::formatSave(sampleGame());
  auto lfAlone = [](const std::string& text) {
    std::string out;
    for (char c : text)
      if (c != '\r') out += c;
    return out;
  };
  struct Case {
    const char* what;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"whole numbers with a point", withLine(good, 2, "42.0,91.,3")},
      {"exponents", withLine(good, 3, "9.63E2,6.3d1,1")},
      {"a plus sign and trailing zeros", withLine(good, 4, "+3729,161.000,4")},
      {"fractions that round back", withLine(good, 2, "42.9,94.4,3")},  // 5.3, 7.49
      {"a half rounds to even", withLine(good, 7, "5.5")},              // 0.5 gives 0
      {"an offset with a fraction", withLine(good, 15, "16.4")},
      {"the 32-bit tallies", withLine(good, 38, "195027.0,8.64234E5,6")},
      {"LF alone", lfAlone(good)},
      {"LF alone and reals", lfAlone(withLine(good, 5, "39.0,56.0"))},
  };
  for (const Case& c : cases) {
    std::string problem;
    std::optional<GameState> loaded = game::parseSave(c.text, &problem);
    ASSERT_TRUE(loaded) << c.what << ": " << problem;
    EXPECT_EQ(game::formatSave(*loaded), good) << c.what;
  }

  // Reals are no excuse for a value out of range, nor for a broken number.
  const std::vector<Case> refused = {
      {"a real where a plain number belongs", withLine(good, 2, "42,91,3.0")},
      {"level 201 as a real", withLine(good, 3, "963,1449.0,1")},
      {"a half that rounds up out of range", withLine(good, 6, "6.5")},  // 1.5 gives 2
      {"an infinite real", withLine(good, 3, "963,1e999,1")},
      {"a huge real", withLine(good, 3, "963,1e300,1")},
      {"a point alone", withLine(good, 2, ".,91,3")},
      {"two points", withLine(good, 2, "4.2.0,91,3")},
      {"an exponent without digits", withLine(good, 2, "42e,91,3")},
      {"a blank after a real", withLine(good, 2, "42.0 ,91,3")},
      {"a real that is not a number", withLine(good, 2, "nan,91,3")},
      {"LF alone but one CR LF",
       lfAlone(good.substr(0, lineStart(good, 9))) +
           good.substr(lineStart(good, 9), lineStart(good, 10) - lineStart(good, 9)) +
           lfAlone(good.substr(lineStart(good, 10)))},
  };
  // Range checks apply to the rounded value: 1449.0 decodes to (1449 - 42) / 7 = 201, one above
  // the top level. The last case shows that line ends may not be mixed, even if a single line
  // differs.
  for (const Case& c : refused) {
    std::string problem;
    EXPECT_FALSE(game::parseSave(c.text, &problem)) << c.what;
    EXPECT_FALSE(problem.empty()) << c.what;
  }
}

TEST(SaveFormat, ReadsAGameAtTheHighestLevel) {
  GameState s = sampleGame();
  s.level = game::kMaxSaveLevel;
  s.monsters.assign(game::monsterCount(s.level) + 1, GridPos{});
  // Monsters fill the map row by row, 38 to a row, so all 620 cells differ: monster 39 starts row
  // 2 at (1, 2). Monster 233 lands on (5, 7), the hero's own cell, and the game must load all the
  // same.
  for (int i = 1; i <= game::monsterCount(s.level); ++i)
    s.monsters[static_cast<size_t>(i)] = {static_cast<int16_t>((i - 1) % 38 + 1),
                                          static_cast<int16_t>((i - 1) / 38 + 1)};
  // All caches are left at (0, 0), so a level with every cache found must load too.
  s.caches.assign(game::cacheCount(s.level) + 1, GridPos{});
  std::string text = game::formatSave(s);
  EXPECT_EQ(splitLines(text).size(), 841u + 5 * 200);
  std::optional<GameState> loaded = game::parseSave(text);
  ASSERT_TRUE(loaded);
  // 620 monsters and 420 caches, each with the unused slot 0.
  EXPECT_EQ(loaded->monsters.size(), 621u);
  EXPECT_EQ(loaded->caches.size(), 421u);
}

TEST(SaveFormat, RefusesEveryDamagedFile) {
  const std::string good = game::formatSave(sampleGame());
  // The undamaged text must load first; otherwise the refusals below would prove nothing about the
  // damage.
  ASSERT_TRUE(game::parseSave(good));
  const std::string lastEnd = good.substr(0, good.size() - 2);
  // Damage that spans many lines is made by changing the game and writing it out, which relies on
  // formatSave writing an illegal game without complaint.
  auto variant = [](auto change) {
    GameState s = sampleGame();
    change(s);
    return game::formatSave(s);
  };

  struct Case {
    const char* what;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"cut inside the name", good.substr(0, 10)},
      {"cut after the tallies", good.substr(0, lineStart(good, 41))},
      {"cut inside the map", good.substr(0, lineStart(good, 400) + 1)},
      {"cut before the caches", good.substr(0, lineStart(good, 831))},
      {"last cache missing", good.substr(0, lineStart(good, 856))},
      {"last line not ended", lastEnd},
      {"a line too many", good + "0,0\r\n"},
      {"two items where three belong", withLine(good, 2, "42,91")},
      {"four items where three belong", withLine(good, 3, "963,63,1,1")},
      {"one item where two belong", withLine(good, 802, "1")},
      {"empty item", withLine(good, 4, "3729,,4")},
      {"text for a number", withLine(good, 400, "seven")},
      {"a decimal point", withLine(good, 400, "1.0")},
      {"a blank in a number", withLine(good, 400, " 1")},
      {"a plus sign", withLine(good, 400, "+1")},
      {"a number too long", withLine(good, 37, "150,105,99999999999")},
      {"hero left of the map", withLine(good, 2, "24,91,3")},    // x 0
      {"hero below the map", withLine(good, 2, "42,189,3")},     // y 21
      {"hero on water", withLine(good, 41 + 4 * 20 + 6, "12")},  // cell (5, 7)
      {"jump length 20", withLine(good, 2, "42,91,20")},
      {"health 0", withLine(good, 3, "27,63,1")},
      {"level 0", withLine(good, 3, "963,42,1")},
      {"level 201", withLine(good, 3, "963,1449,1")},
      {"an absurd level", withLine(good, 3, "963,210000042,1")},
      {"spell taught flag 2", withLine(good, 3, "963,63,2")},
      {"gold above 16 bits", withLine(good, 4, "98331,161,4")},   // 32768
      {"gold below 16 bits", withLine(good, 4, "-98280,161,4")},  // -32769
      {"negative potions", withLine(good, 4, "3729,161,-1")},
      {"attack beyond level + 1", withLine(good, 5, "42,56")},
      {"spell flag 2", withLine(good, 6, "7")},
      {"a kill tally above 16 bits", withLine(good, 15, "32781")},
      {"negative damage dealt", withLine(good, 37, "150,105,-1")},
      {"negative damage taken", withLine(good, 38, "24,864234,6")},
      {"tile code 20", withLine(good, 400, "20")},
      {"tile code -2", withLine(good, 400, "-2")},
      {"lairsLeft above the standing lairs", withLine(good, 801, "2")},
      {"a monster outside the map", withLine(good, 802, "39,1")},
      {"a monster half at (0, 0)", withLine(good, 802, "0,5")},
      {"a monster at (0, 0)", withLine(good, 802, "0,0")},
      {"two monsters on one cell", withLine(good, 803, "1,2")},
      {"a cache outside the map", withLine(good, 831, "38,0")},
      {"no closing quote", withLine(good, 1, "\"Bob the Bold         ")},
      {"no quotes", withLine(good, 1, "Bob the Bold        ")},
      {"a name of 19 characters", withLine(good, 1, "\"Bob the Bold       \"")},
      {"a name of 21 characters", withLine(good, 1, "\"Bob the Bold         \"")},
      {"a quote inside the name", withLine(good, 1, "\"Bob \"the Bold       \"")},
      {"a control code in the name", withLine(good, 1, "\"Bob\fthe Bold        \"")},
      {"CR without LF", good.substr(0, lineStart(good, 3) - 1) + good.substr(lineStart(good, 3))},
      {"LF without CR",
       good.substr(0, lineStart(good, 3) - 2) + "\n" + good.substr(lineStart(good, 3))},
      {"a NUL in a number", withLine(good, 400, std::string("1\0", 2))},
      {"far too large", good + std::string(game::kMaxSaveBytes, 'x')},
      {"no town on the map", variant([](GameState& s) {
         // The town at (5, 7) is not the only one to remove: the top row holds every tile code, so
         // its codes 15 to 19 are covered with stone as well. The 4 is what the fill formula gives
         // for (5, 7).
         for (int x = 17; x <= 21; ++x) s.tile(x, 1) = game::TILE_STONE;
         s.tile(5, 7) = 4;
       })},
      {"too few open cells for the monsters", variant([](GameState& s) {
         // Row 1 is left as it was. The loop also floods the hero's cell, so the town is put back
         // there to leave the number of open cells as the fault under test.
         for (int x = 1; x <= 38; ++x)
           for (int y = 2; y <= 20; ++y) s.tile(x, y) = game::TILE_WATER;
         s.tile(5, 7) = game::TILE_TOWN;  // 28 open cells are left for 29 monsters
       })},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_FALSE(game::parseSave(c.text, &problem)) << c.what;
    // A refusal must also give its reason.
    EXPECT_FALSE(problem.empty()) << c.what;
  }
}

TEST(SaveFormat, FileNamesAreTheLowerCaseNameInTheCurrentFolder) {
  struct Case {
    std::string typed;
    std::optional<std::string> file;
  };
  // Names of one to eight ASCII letters or digits are accepted, and nine characters are too many.
  // Dots, slashes and blanks are refused, so a typed name cannot lead out of the folder. The
  // explicit length 4 keeps the character after the NUL in the string.
  for (const Case& c :
       {Case{"Hero", "hero.sav"}, Case{"HERO", "hero.sav"}, Case{"A1b2C3d4", "a1b2c3d4.sav"},
        Case{"7", "7.sav"}, Case{"", std::nullopt}, Case{"Abcdefghi", std::nullopt},
        Case{"..", std::nullopt}, Case{"../etc", std::nullopt}, Case{"a/b", std::nullopt},
        Case{"a.sav", std::nullopt}, Case{"a b", std::nullopt},
        Case{std::string("ab\0c", 4), std::nullopt}, Case{"caf\xc3\xa9", std::nullopt}}) {
    EXPECT_EQ(game::saveFileName(c.typed), c.file) << c.typed;
  }
}

}  // namespace
