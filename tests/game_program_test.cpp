// tarnhollow run whole, headless, with a seed and a key script.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "console/numeric.h"
#include "tests/dump_screen.h"
#include "tests/program_runner.h"

namespace {

using testing_support::runProgram;
using testing_support::writeTempFile;

struct Screen : testing_support::DumpScreen {
  // The hero's screen place, when he is on it.
  std::optional<std::pair<int, int>> hero() const {
    for (int r = 2; r <= 21; ++r)
      for (int c = 2; c <= 39; ++c)
        if (cells[r][c] == std::pair{1, 42}) return std::pair{r, c};
    return std::nullopt;
  }
};

Screen parseDump(const std::string& dump) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < dump.size()) {
    size_t end = dump.find('\n', start);
    if (end == std::string::npos) end = dump.size();
    lines.push_back(dump.substr(start, end - start));
    start = end + 1;
  }
  EXPECT_GE(lines.size(), 27u);
  EXPECT_EQ(lines[0], "screen mode=13 cols=40 rows=25");
  Screen s;
  static_cast<testing_support::DumpScreen&>(s) = testing_support::readDumpScreen(dump);
  return s;
}

struct GameRun {
  int status;
  std::string dump;
  Screen screen;
};

GameRun play(int seed, const std::string& keys) {
  const std::string file = writeTempFile("keys.txt", keys);
  auto run = runProgram("tarnhollow", {"--display=headless", "--seed=" + std::to_string(seed),
                                       "--keys=" + file, "--dump=-"});
  EXPECT_EQ(run.err, "");
  return {run.exitStatus, run.out, parseDump(run.out)};
}

TEST(TarnhollowProgram, TitleScreen) {
  const GameRun run = play(1, "bo");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.screen.row(1), "The Tarnhollow");
  EXPECT_EQ(run.screen.colour(1, 1), 15);
  EXPECT_EQ(run.screen.colour(2, 1), 7);
  EXPECT_EQ(run.screen.row(4), "What is your name, adventurer?");
  EXPECT_EQ(run.screen.colour(4, 1), 2);
  EXPECT_EQ(run.screen.row(5), " > Bo\xfe");
  EXPECT_EQ(run.screen.colour(5, 6), 12);
}

TEST(TarnhollowProgram, NameEntry) {
  struct Case {
    const char* keys;
    const char* shown;   // row 5 of the title while typing
    const char* stored;  // as the statistics show it
  };
  const Case cases[] = {
      {"bob", " > Bob\xfe", "Bob"},
      {" 1{Up}.b{Right}ob", " > Bob\xfe", "Bob"},
      {"bob{Backspace}", " > Bo\xfe", "Bo"},
      {"a{Backspace}{Backspace}b", " > B\xfe", "B"},
      {"jo e  ", " > Jo e  \xfe", "Jo e"},
      {"abcdefghijklmnopqrstuvw", " > Abcdefghijklmnopqrst\xfe", "Abcdefghijklmnopqrst"},
      {"ABCDEFGHIJKLMNOPQRS T", " > ABCDEFGHIJKLMNOPQRS \xfe", "ABCDEFGHIJKLMNOPQRS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(play(3, c.keys).screen.row(5), c.shown);
    const GameRun stats = play(3, std::string(c.keys) + "{Enter}H");
    EXPECT_EQ(stats.screen.row(1), std::string(c.stored) + "  Level:1");
  }
}

TEST(TarnhollowProgram, EnterAtOnceGivesAStockName) {
  const std::string stock[] = {"Harvin the Heavy", "Flan the Flatulent", "Vlad Ironfist",
                               "Lonnie Steelbender", "Grimwald the Lost"};
  std::set<std::string> seen;
  for (int seed = 1; seed <= 12; ++seed) {
    // The name is the first draw after seeding.
    pc::Random r;
    r.randomize(seed);
    const std::string line = play(seed, "{Enter}H").screen.row(1);
    const std::string name = line.substr(0, line.find("  Level:"));
    EXPECT_EQ(name, stock[r.pick(5)]) << seed;
    seen.insert(name);
  }
  EXPECT_GE(seen.size(), 2u);
}

TEST(TarnhollowProgram, TheTownCornerIsDrawnRightAfterTheName) {
  struct Case {
    int seed;
    const char* keys;
    int drawsBefore;  // the stock name takes one draw
  };
  const Case cases[] = {{4, "x{Enter}", 0}, {4, "{Enter}", 1}, {9, "x{Enter}", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    pc::Random r;
    r.randomize(c.seed);
    for (int i = 0; i < c.drawsBefore; ++i) r.next();
    const int tx = r.pick(34) + 1;
    const int ty = r.pick(17) + 1;
    const auto hero = play(c.seed, c.keys).screen.hero();
    ASSERT_TRUE(hero);
    // The hero starts on the block's second row and column.
    EXPECT_EQ(*hero, (std::pair{ty + 2, tx + 2}));
  }
}

TEST(TarnhollowProgram, FirstScreenAndWalkThroughTown) {
  const GameRun start = play(7, "x{Enter}");
  ASSERT_TRUE(start.screen.hero());
  auto [r0, c0] = *start.screen.hero();
  EXPECT_EQ(start.screen.row(23),
            "[\x03"
            "150 $0 \x15"
            "0 \xeb"
            "1 A:1 D:1 Lvl:1]");
  EXPECT_EQ(start.screen.glyph(1, 1), 201);
  EXPECT_EQ(start.screen.glyph(22, 40), 188);
  // Every map cell holds a digit or a tile glyph: no blank cell.
  for (int r = 2; r <= 21; ++r)
    for (int c = 2; c <= 39; ++c) EXPECT_NE(start.screen.glyph(r, c), ' ') << r << "," << c;

  // In town every jump is one cell long and free. A space after each key
  // answers a peasant who speaks and is ignored otherwise.
  const GameRun walked = play(7, "x{Enter}{Right} {Down} {Right} {Up} {Up} ");
  ASSERT_TRUE(walked.screen.hero());
  auto [r, c] = *walked.screen.hero();
  EXPECT_EQ(r, r0 - 1);
  EXPECT_EQ(c, c0 + 2);
  // The buildings around the hero, now in the town's top row, fourth column.
  EXPECT_EQ(walked.screen.glyph(r, c - 2), 227);
  EXPECT_EQ(walked.screen.glyph(r + 1, c + 1), 227);
  EXPECT_EQ(walked.screen.glyph(r + 2, c - 3), 227);
  EXPECT_EQ(walked.screen.glyph(r + 3, c - 1), 227);
  // Town ground stays where the hero left it.
  EXPECT_EQ(walked.screen.glyph(r0, c0), 176);
  EXPECT_EQ(walked.screen.row(23), start.screen.row(23));
}

TEST(TarnhollowProgram, JumpOutOfTownCostsHealthAndShowsTheMove) {
  // With seed 1 the town's top row has open land above it, and no monster
  // waits there.
  const GameRun run = play(1, "x{Enter}{Right} {Up} {Up} ");
  ASSERT_TRUE(run.screen.hero());
  auto [r, c] = *run.screen.hero();
  const GameRun before = play(1, "x{Enter}");
  auto [r0, c0] = *before.screen.hero();
  ASSERT_EQ(r, r0 - 2);
  EXPECT_EQ(c, c0 + 1);
  const int digit = before.screen.glyph(r, c);
  ASSERT_TRUE(digit >= '1' && digit <= '9');
  EXPECT_EQ(run.screen.row(23).substr(0, 5),
            "[\x03"
            "149");
  EXPECT_EQ(run.screen.row(24), std::string("Current move: ") + static_cast<char>(digit));
}

TEST(TarnhollowProgram, SearchingUntilStarvedEndsTheGame) {
  // Out of town (see above), then every search costs one health; more
  // searches are typed than the hero can pay for, and a space after each
  // answers any cache found.
  std::string keys = "x{Enter}{Right} {Up} {Up} ";
  for (int i = 0; i < 200; ++i) keys += "S ";
  const GameRun run = play(1, keys);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.screen.row(24), "Way to go, smart.. you starved to death.");
  EXPECT_EQ(run.screen.colour(24, 1), 12);
  EXPECT_EQ(run.screen.row(11).substr(14, 12), " GAME  OVER ");
  EXPECT_EQ(run.screen.row(23).substr(0, 3),
            "[\x03"
            "0");
  // The map stays on screen around the box.
  EXPECT_EQ(run.screen.glyph(1, 1), 201);
}

TEST(TarnhollowProgram, StatisticsViewAndBack) {
  const GameRun view = play(2, "ann{Enter}H");
  EXPECT_EQ(view.screen.row(1), "Ann  Level:1");
  EXPECT_EQ(view.screen.row(3), "Attack: 1  Defense: 1");
  EXPECT_EQ(view.screen.row(4), "Gold: 0  Magic: 0  Potions: 1");
  EXPECT_EQ(view.screen.row(10), "You have won 0 duels.");
  EXPECT_EQ(view.screen.row(18), "Attacks absorbed by monsters: 0");
  EXPECT_EQ(view.screen.row(19), "");

  // Only the space bar leaves the view; the map comes back as it was.
  const GameRun back = play(2, "ann{Enter}Hxq{Enter} ");
  const GameRun map = play(2, "ann{Enter}");
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(back.screen.cells[r], map.screen.cells[r]) << r;
  EXPECT_EQ(back.screen.row(24), "");
}

TEST(TarnhollowProgram, ASeedAndKeysReplayTheSameGame) {
  const std::string keys = "zed{Enter}{Right} {Down} {Left} {Up} {Up} {Up} {Left} {Left} H ";
  const GameRun a = play(11, keys);
  const GameRun b = play(11, keys);
  EXPECT_EQ(a.dump, b.dump);
  EXPECT_NE(play(12, keys).dump, a.dump);
}

TEST(TarnhollowProgram, TheSeedDirectiveOfAScriptSeedsTheGame) {
  const std::string keys = "zed{Enter}{Right} {Down} H ";
  const GameRun seeded = play(11, keys);
  const std::string file = writeTempFile("seeded.keys", "{Seed 11}\n" + keys);
  auto run = runProgram("tarnhollow", {"--display=headless", "--keys=" + file, "--dump=-"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, seeded.dump);
  // The command line's seed wins over the script's.
  run = runProgram("tarnhollow", {"--display=headless", "--seed=12", "--keys=" + file, "--dump=-"});
  EXPECT_EQ(run.out, play(12, keys).dump);
}

}  // namespace
