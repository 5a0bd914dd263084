// Saving and loading through the whole program: each run works in a fresh
// folder of its own, so the files it leaves behind can be looked at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/save_format.h"
#include "host/dump.h"
#include "tests/program_runner.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runProgram;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

struct Screen {
  std::vector<std::string> text;  // rows 1..25 as glyph codes
  std::vector<std::string> attr;  // rows 1..25 as colours
  const std::string& row(int r) const { return text[static_cast<size_t>(r - 1)]; }
  int colour(int r, int c) const {
    return static_cast<unsigned char>(attr[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)]);
  }
};

Screen parseDump(const std::string& dump) {
  Screen s;
  pc::ScreenModel model;
  std::string error;
  EXPECT_TRUE(host::readScreenDump(dump, model, error)) << error;
  for (int r = 1; r <= model.rows; ++r) {
    std::string text, attr;
    for (int c = 1; c <= model.cols; ++c) {
      text += static_cast<char>(model.at(r, c).glyph);
      attr += static_cast<char>(model.at(r, c).attr);
    }
    s.text.push_back(text);
    s.attr.push_back(attr);
  }
  return s;
}

// Text padded to the 40 columns of a row.
std::string rowText(const std::string& text) {
  return text + std::string(40 - text.size(), ' ');
}

const std::string kCursor = "\xfe";
// The title's name entry, then the game in town at its first turn.
const std::string kStart = "Bob{Enter}";

class SaveProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "save-program-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the game in the folder with a key script and returns its last screen.
  Screen play(const std::string& keys, int seed = 7) {
    writeFile(dir_ / "keys.txt", keys);
    auto run = runProgram(
        "tarnhollow",
        {"--display=headless", "--seed=" + std::to_string(seed),
         "--keys=" + (dir_ / "keys.txt").string(), "--dump=" + (dir_ / "dump.txt").string()},
        dir_.string());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    fs::remove(dir_ / "keys.txt");
    Screen screen = parseDump(readFile(dir_ / "dump.txt"));
    fs::remove(dir_ / "dump.txt");
    return screen;
  }
  std::vector<std::string> files() const {
    std::vector<std::string> all;
    for (const auto& e : fs::directory_iterator(dir_)) all.push_back(e.path().filename().string());
    std::sort(all.begin(), all.end());
    return all;
  }

  fs::path dir_;
};

// A few jumps inside the town (a space after each answers a peasant, if one
// speaks, and is ignored otherwise), then Esc, Y and a name.
const std::string kWalkAndSave = kStart + "{Right} {Right} {Down} {Left} {Esc}Yhero{Enter}x";

TEST_F(SaveProgramTest, ASavedGameComesBackWholeInALaterRun) {
  Screen end = play(kWalkAndSave);
  EXPECT_EQ(end.row(1), rowText("Thanks for playing!  Final stats:"));
  ASSERT_EQ(files(), std::vector<std::string>{"hero.sav"});
  const std::string saved = readFile(dir_ / "hero.sav");
  ASSERT_TRUE(game::parseSave(saved));
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 846);

  // Another seed lays out another world; the load replaces all of it, and
  // saving at once writes the very same file again. Letter case does not
  // matter: "HERO" reaches hero.sav.
  play(kStart + "LHERO{Enter}{Esc}YCopy{Enter}x", 99);
  EXPECT_EQ(files(), std::vector<std::string>{"copy.sav"});
  EXPECT_EQ(readFile(dir_ / "copy.sav"), saved);
}

TEST_F(SaveProgramTest, ARunWhoseDumpCannotBeWrittenIsRefusedBeforeItLoads) {
  play(kWalkAndSave);
  const std::string saved = readFile(dir_ / "hero.sav");
  writeFile(dir_ / "keys.txt", kStart + "Lhero{Enter}");
  auto run = runProgram("tarnhollow",
                        {"--display=headless", "--keys=" + (dir_ / "keys.txt").string(),
                         "--dump=" + (dir_ / "missing" / "dump.txt").string()},
                        dir_.string());
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.err.find("--dump: cannot write"), std::string::npos) << run.err;
  EXPECT_EQ(readFile(dir_ / "hero.sav"), saved);
}

// A game at level 3 with torched lairs, written by the format, loaded and
// saved again by the program.
TEST_F(SaveProgramTest, ALevelThreeGameWithTorchedLairsRoundTrips) {
  game::GameState s;
  s.heroName = "Vlad Ironfist       ";
  s.heroX = 3;
  s.heroY = 4;
  s.move = 1;
  s.health = 260;
  s.level = 3;
  s.gold = 77;
  s.magic = 5;
  s.potions = 2;
  s.attack = 3;
  s.defense = 4;
  s.spellLearned[2] = 1;
  s.kills[21] = 2;
  s.damageTaken = 345;
  s.lairsDestroyed = 3;
  for (int x = 1; x <= 38; ++x)
    for (int y = 1; y <= 20; ++y) s.tile(x, y) = static_cast<int16_t>((x * y) % 10);
  s.tile(3, 4) = game::TILE_TOWN;
  s.tile(20, 10) = game::TILE_TORCHED_LAIR;
  s.tile(21, 10) = game::TILE_TORCHED_LAIR;
  s.tile(22, 10) = game::TILE_LAIR;
  s.lairsLeft = 1;
  s.monsters.assign(30, {});
  for (int i = 1; i <= 29; ++i) s.monsters[static_cast<size_t>(i)] = {static_cast<int16_t>(i), 15};
  s.caches.assign(27, {});
  s.caches[1] = {21, 10};
  const std::string text = game::formatSave(s);
  ASSERT_TRUE(game::parseSave(text));
  writeFile(dir_ / "vlad.sav", text);

  Screen end = play(kStart + "LVlad{Enter}{Esc}YVlad2{Enter}x");
  EXPECT_EQ(end.row(3), rowText("Vlad Ironfist  Level:3"));
  EXPECT_EQ(files(), std::vector<std::string>{"vlad2.sav"});
  const std::string again = readFile(dir_ / "vlad2.sav");
  EXPECT_EQ(std::count(again.begin(), again.end(), '\n'), 856);
  EXPECT_EQ(again, text);
}

TEST_F(SaveProgramTest, SaveAndQuitIsAskedOnlyInTown) {
  struct Case {
    std::string keys;
    std::string row24;
    int colour;
  };
  for (const Case& c : {
           Case{"{Esc}", "Save and quit? (Y/N)", 15},
           Case{"{Esc}q7{Esc}{Enter}", "Save and quit? (Y/N)", 15},
           Case{"{Esc}n", "", 15},
           // Two jumps left leave the town: there Esc does nothing at all.
           Case{"{Left}{Left}{Esc}Y", "Current move: 4", 7},
       }) {
    Screen s = play(kStart + c.keys);
    EXPECT_EQ(s.row(24), rowText(c.row24)) << c.keys;
    EXPECT_EQ(s.colour(24, 1), c.colour) << c.keys;
  }
  EXPECT_TRUE(files().empty());
}

// A load is not bound to the town, and it puts back the whole screen of the
// saved game: the map, the hero, the status line and a blank message row.
TEST_F(SaveProgramTest, ALoadOutsideTheTownRestoresTheSavedScreen) {
  play(kStart + "{Esc}YHero{Enter}x");
  Screen loaded = play(kStart + "{Left}{Left}LHero{Enter}");
  EXPECT_TRUE(files().empty());
  Screen fresh = play(kStart);
  EXPECT_EQ(loaded.text, fresh.text);
  // The fresh screen's message row was never written; the loaded one was
  // blanked, so only its colours differ.
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(loaded.attr[r - 1], fresh.attr[r - 1]) << "row " << r;
}

TEST_F(SaveProgramTest, TheFileNamePrompt) {
  struct Case {
    std::string keys;
    std::string row24;
  };
  for (const Case& c : {
           Case{"", "File name: " + kCursor},
           Case{"abcdefghij", "File name: Abcdefgh" + kCursor},
           Case{"a{Backspace}b", "File name: B" + kCursor},
           Case{"{Backspace}{Up}{Enter}.-/ {Tab}x", "File name: X" + kCursor},
           Case{"7z", "File name: 7z" + kCursor},
           Case{"abc{Backspace}{Backspace}", "File name: A" + kCursor},
       }) {
    Screen s = play(kStart + "{Esc}Y" + c.keys);
    EXPECT_EQ(s.row(24), rowText(c.row24)) << c.keys;
    EXPECT_EQ(s.colour(24, 1), 15) << c.keys;
    EXPECT_EQ(s.colour(24, 12), 3) << c.keys;
  }
  EXPECT_TRUE(files().empty());
}

TEST_F(SaveProgramTest, EscAtThePromptCancelsAndThePlayGoesOn) {
  // Cancelled save, cancelled load, a save refused at its question, then a
  // save that works: the game is still the one of a plain save.
  play(kStart + "{Esc}Ya{Esc}Lb{Esc}{Esc}N{Esc}YPlain{Enter}x");
  ASSERT_EQ(files(), std::vector<std::string>{"plain.sav"});
  const std::string afterCancels = readFile(dir_ / "plain.sav");
  fs::remove(dir_ / "plain.sav");
  play(kStart + "{Esc}YPlain{Enter}x");
  EXPECT_EQ(readFile(dir_ / "plain.sav"), afterCancels);
}

TEST_F(SaveProgramTest, LoadingANameWithNoFileSaysSoAndChangesNothing) {
  Screen s = play(kStart + "Lnope{Enter}");
  EXPECT_EQ(s.row(24), rowText("No such save."));
  EXPECT_EQ(s.colour(24, 1), 12);

  play(kStart + "Lnope{Enter}x {Esc}YAfter{Enter}x");
  const std::string after = readFile(dir_ / "after.sav");
  fs::remove(dir_ / "after.sav");
  play(kStart + "{Esc}YAfter{Enter}x");
  EXPECT_EQ(readFile(dir_ / "after.sav"), after);
}

TEST_F(SaveProgramTest, ADamagedFileIsRefusedKeptAndChangesNothing) {
  play(kStart + "{Esc}YRef{Enter}x", 3);
  const std::string reference = readFile(dir_ / "ref.sav");
  fs::remove(dir_ / "ref.sav");

  const std::string good = reference;
  auto cutAt = [&](int line) {
    size_t pos = 0;
    for (int i = 1; i < line; ++i) pos = good.find("\r\n", pos) + 2;
    return pos;
  };
  struct Case {
    const char* what;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"cut in the name", good.substr(0, 8)},
      {"cut in the map", good.substr(0, cutAt(300) + 1)},
      {"cut before the last line", good.substr(0, cutAt(846))},
      {"a line with a wrong item count",
       good.substr(0, cutAt(2)) + "1,2\r\n" + good.substr(cutAt(3))},
      {"an absurd level", good.substr(0, cutAt(3)) + "477,700042,0\r\n" + good.substr(cutAt(4))},
      {"a tile out of range", good.substr(0, cutAt(300)) + "25\r\n" + good.substr(cutAt(301))},
      {"text where a number belongs",
       good.substr(0, cutAt(300)) + "x\r\n" + good.substr(cutAt(301))},
      {"no closing quote", "\"Bob                 \r\n" + good.substr(cutAt(2))},
      {"CR without LF", good.substr(0, cutAt(5) - 1) + good.substr(cutAt(5))},
      {"far too large", good + std::string(2 * game::kMaxSaveBytes, '7')},
  };
  for (const Case& c : cases) {
    writeFile(dir_ / "bad.sav", c.text);
    Screen s = play(kStart + "Lbad{Enter}", 3);
    EXPECT_EQ(s.row(24), rowText("Bad save file.")) << c.what;
    EXPECT_EQ(readFile(dir_ / "bad.sav"), c.text) << c.what;

    play(kStart + "Lbad{Enter} {Esc}YAfter{Enter}x", 3);
    EXPECT_EQ(readFile(dir_ / "after.sav"), reference) << c.what;
    fs::remove(dir_ / "after.sav");
    EXPECT_EQ(readFile(dir_ / "bad.sav"), c.text) << c.what;
  }
}

TEST_F(SaveProgramTest, ASaveThatCannotBeWrittenKeepsTheGameInTown) {
  // A folder where the file should go: the rename over it fails.
  fs::create_directory(dir_ / "stuck.sav");
  Screen s = play(kStart + "{Esc}YStuck{Enter}");
  EXPECT_EQ(s.row(24), rowText("Save failed. Try another name."));
  EXPECT_EQ(s.colour(24, 1), 12);

  play(kStart + "{Esc}YStuck{Enter} {Esc}YFree{Enter}x");
  EXPECT_EQ(files(), (std::vector<std::string>{"free.sav", "stuck.sav"}));
  EXPECT_TRUE(fs::is_directory(dir_ / "stuck.sav"));
  const std::string free = readFile(dir_ / "free.sav");
  fs::remove(dir_ / "free.sav");
  play(kStart + "{Esc}YFree{Enter}x");
  EXPECT_EQ(readFile(dir_ / "free.sav"), free);
}

}  // namespace

// --save-dir puts the saves in a folder of the player's choice and looks for
// them there only; a folder that is not there is refused before the run.
TEST_F(SaveProgramTest, TheSaveFolderHoldsTheSaves) {
  fs::create_directory(dir_ / "saves");
  auto playIn = [&](const std::string& keys, const std::string& folder) {
    writeFile(dir_ / "keys.txt", keys);
    std::vector<std::string> args = {"--display=headless", "--seed=7",
                                     "--keys=" + (dir_ / "keys.txt").string(),
                                     "--dump=" + (dir_ / "dump.txt").string()};
    if (!folder.empty()) args.push_back("--save-dir=" + folder);
    return runProgram("tarnhollow", args, dir_.string());
  };

  EXPECT_EQ(playIn(kWalkAndSave, "saves").exitStatus, 0);
  EXPECT_TRUE(fs::exists(dir_ / "saves" / "hero.sav"));
  EXPECT_FALSE(fs::exists(dir_ / "hero.sav"));

  EXPECT_EQ(playIn(kStart + "Lhero{Enter}", "").exitStatus, 0);
  EXPECT_EQ(parseDump(readFile(dir_ / "dump.txt")).row(24), rowText("No such save."));
  EXPECT_EQ(playIn(kStart + "Lhero{Enter}", (dir_ / "saves").string()).exitStatus, 0);
  EXPECT_NE(parseDump(readFile(dir_ / "dump.txt")).row(24), rowText("No such save."));
  EXPECT_FALSE(fs::exists(dir_ / "saves" / "hero.sav")) << "a load deletes the file";

  fs::remove(dir_ / "dump.txt");
  auto missing = playIn(kWalkAndSave, "nowhere");
  EXPECT_EQ(missing.exitStatus, 2);
  EXPECT_NE(missing.err.find("--save-dir"), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(dir_ / "dump.txt")) << "nothing ran";
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
}
