// Laying out worlds and the monsters' wandering, for fixed generator states.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "game/tables.h"
#include "game/title.h"
#include "game/world.h"
#include "tests/game_fixture.h"

namespace {

using game::GridPos;
using game_testing::GameFixture;

class WorldTest : public GameFixture {
 protected:
  // The fixture fills the map with fives, but the first layout looks for blank cells to build on,
  // so the map is cleared before each test.
  WorldTest() {
    for (auto& column : g.state.worldMap) column.fill(0);
  }
  int countOf(int16_t code) const {
    int n = 0;
    for (int x = 1; x <= game::kMapWidth; ++x)
      for (int y = 1; y <= game::kMapHeight; ++y) n += g.state.tile(x, y) == code;
    return n;
  }
  // Every entry of a list (from 1) on a cell below 10, no two on one cell.
  void expectSpread(const std::vector<GridPos>& list, int count) const {
    // Entry 0 of these lists is a placeholder, so a list of 23 monsters has 24 entries and loops
    // start at 1.
    ASSERT_EQ(static_cast<int>(list.size()), count + 1);
    std::set<std::pair<int, int>> seen;
    for (int i = 1; i <= count; ++i) {
      ASSERT_TRUE(game::onMap(list[i].x, list[i].y)) << i;
      EXPECT_LE(g.state.tile(list[i].x, list[i].y), 9) << i;
      // Inserting a pair that is already in the set reports false, which is how two entries on one
      // cell are caught.
      EXPECT_TRUE(seen.insert({list[i].x, list[i].y}).second) << i;
    }
  }
};

TEST(StartUp, TheClockSeedsAsASinglePrecisionReal) {
  // 40000.03 seeds one state as a double and another as a single.
  pc::HeadlessDisplay display;
  std::optional<pc::KeyScriptError> error;
  // A lone Enter leaves the name empty, so the hero gets a stock name, and that name is the first
  // draw after seeding.
  pc::ScriptDisplay script(display, pc::parseKeyScript("{Enter}", error));
  pc::SystemClock clock(40000.03);
  pc::Console con{script, clock};
  game::Game g{con};
  game::createHero(g);
  pc::Random r;
  // The literal is rounded to single precision before seeding the comparison generator. Seeding it
  // with the plain double would start another sequence and could pick another name.
  r.randomize(static_cast<double>(40000.03f));
  const std::string stock[] = {"Harvin the Heavy", "Flan the Flatulent", "Vlad Ironfist",
                               "Lonnie Steelbender", "Grimwald the Lost"};
  EXPECT_EQ(pc::rtrim(g.state.heroName), stock[r.pick(5)]);
  EXPECT_EQ(g.state.heroName.size(), 20u);
  // A new hero stands in town with the start values and a first world.
  const game::GameState& s = g.state;
  EXPECT_EQ(s.heroTile(), game::TILE_TOWN);
  EXPECT_EQ(s.move, game::TILE_TOWN);
  EXPECT_EQ((std::array<int, 8>{s.level, s.health, s.gold, s.magic, s.potions, s.attack, s.defense,
                                s.lairsLeft}),
            (std::array<int, 8>{1, 150, 0, 0, 1, 1, 1, 1}));
  // At level 1 there are 23 monsters and 22 caches, each list with its unused entry 0 on top.
  EXPECT_EQ(s.monsters.size(), 24u);
  EXPECT_EQ(s.caches.size(), 23u);
}

TEST_F(WorldTest, FirstWorldsForFixedStates) {
  for (uint32_t state : {0u, 1u, 99999u, 0x50000u, 0xFFFFFFu, 4242424u}) {
    SCOPED_TRACE(state);
    for (auto& column : g.state.worldMap) column.fill(0);
    con.random().setState(state);
    g.state.level = 1;
    game::layOutFirstWorld(g);
    // The hero is placed on the second row and column of the town block, so one less in each
    // direction gives its corner.
    const int tx = g.state.heroX - 1;
    const int ty = g.state.heroY - 1;
    EXPECT_EQ(g.state.move, game::TILE_TOWN);
    game::generateWorld(g);

    // The town block sits whole at its corner: the lake never covers it.
    for (int r = 1; r <= game::kTownRows; ++r)
      for (int c = 1; c <= game::kTownColumns; ++c)
        EXPECT_EQ(g.state.tile(tx + c - 1, ty + r - 1), game::townBlock(r, c));
    EXPECT_EQ(countOf(game::TILE_WATER), 11);
    // The bounds follow from the draws of the first layout: pick(12) + 6 gives 6 to 17 spades,
    // pick(8) + 6 gives 6 to 13 clubs, and pick(7) + 6 gives 6 to 12 stones.
    EXPECT_GE(countOf(game::TILE_SPADE), 6);
    EXPECT_LE(countOf(game::TILE_SPADE), 17);
    EXPECT_GE(countOf(game::TILE_CLUB), 6);
    EXPECT_LE(countOf(game::TILE_CLUB), 13);
    EXPECT_GE(countOf(game::TILE_STONE), 6);
    EXPECT_LE(countOf(game::TILE_STONE), 12);
    EXPECT_EQ(countOf(game::TILE_LAIR), 1);
    EXPECT_EQ(g.state.lairsLeft, 1);
    // No blank cell after a new world.
    EXPECT_EQ(countOf(0), 0);
    EXPECT_EQ(countOf(-1), 0);
    expectSpread(g.state.caches, 22);
    expectSpread(g.state.monsters, 23);
  }
}

// Repeats the layout by hand with a second generator in the same state. Every draw shifts all the
// later ones, so a change in the order or number of draws in layOutFirstWorld breaks this test
// even when the new map looks just as good.
TEST_F(WorldTest, TheFirstLayoutDrawsTownThenLakeThenEachBatchOfScenery) {
  for (uint32_t state : {8086u, 0xC0FFEEu}) {
    SCOPED_TRACE(state);
    for (auto& column : g.state.worldMap) column.fill(0);
    con.random().setState(state);
    game::GameState expected = g.state;
    pc::Random r;
    r.setState(state);
    const int tx = r.pick(34) + 1;
    const int ty = r.pick(17) + 1;
    for (int row = 1; row <= game::kTownRows; ++row)
      for (int col = 1; col <= game::kTownColumns; ++col)
        expected.tile(tx + col - 1, ty + row - 1) = game::townBlock(row, col);
    // Each try draws both coordinates, also when the place is refused. The whole lake rectangle
    // must be free of town before any of it is written, so a refused try leaves the map untouched.
    for (;;) {
      const int lx = r.pick(34) + 1;
      const int ly = r.pick(18) + 1;
      bool good = true;
      for (int row = 0; row < game::kLakeRows; ++row)
        for (int col = 0; col < game::kLakeColumns; ++col)
          good = good && expected.tile(lx + col, ly + row) <= 0;
      if (!good) continue;
      for (int row = 1; row <= game::kLakeRows; ++row)
        for (int col = 1; col <= game::kLakeColumns; ++col)
          expected.tile(lx + col - 1, ly + row - 1) = game::lakeBlock(row, col);
      break;
    }
    const std::pair<int, int16_t> batches[] = {
        {12, game::TILE_SPADE}, {8, game::TILE_CLUB}, {7, game::TILE_STONE}};
    for (auto [range, code] : batches) {
      // The size of a batch is drawn before its first position, and each batch is finished before
      // the next one is counted.
      const int n = r.pick(range) + 6;
      for (int i = 0; i < n; ++i) {
        int x = 0;
        int y = 0;
        // An occupied cell costs two more draws, one for each coordinate, until a blank one is
        // hit.
        do {
          x = r.pick(38) + 1;
          y = r.pick(20) + 1;
        } while (expected.tile(x, y) != 0);
        expected.tile(x, y) = code;
      }
    }

    game::layOutFirstWorld(g);
    EXPECT_EQ(g.state.worldMap, expected.worldMap);
    // Equal end states rule out an extra or missing draw that the map alone would not reveal.
    EXPECT_EQ(con.random().state(), r.state());
    EXPECT_EQ(g.state.heroX, tx + 1);
    EXPECT_EQ(g.state.heroY, ty + 1);
  }
}

TEST_F(WorldTest, ANewWorldDrawsLairsThenNumbersThenCachesThenMonsters) {
  con.random().setState(8086);
  game::layOutFirstWorld(g);
  // Level 1 means a single lair, which is why the lair below is drawn without a loop over a count.
  g.state.level = 1;
  // The same draws, made by hand in the order a new world makes them.
  game::GameState expected = g.state;
  pc::Random r;
  // The copy takes over where the first layout left the generator, so it has to be made before
  // generateWorld draws anything.
  r.setState(con.random().state());
  auto drawCell = [&] {
    // The column is drawn before the row; swapping them would use up the same number of draws but
    // give other cells.
    const int x = r.pick(38) + 1;
    return GridPos{static_cast<int16_t>(x), static_cast<int16_t>(r.pick(20) + 1)};
  };
  GridPos lair;
  do lair = drawCell();
  while (expected.tile(lair.x, lair.y) >= 10);
  expected.tile(lair.x, lair.y) = game::TILE_LAIR;
  // Numbers are dealt column by column, top to bottom, with one draw for each cell below 10. The
  // new lair is already in place and so is skipped without a draw.
  for (int x = 1; x <= game::kMapWidth; ++x)
    for (int y = 1; y <= game::kMapHeight; ++y)
      if (expected.tile(x, y) < 10) expected.tile(x, y) = static_cast<int16_t>(r.pick(9) + 1);
  // A cell is drawn again when it is not open land or is already in the same list. The other list
  // is not looked at, so a monster may stand on a cache.
  auto fill = [&](std::vector<GridPos>& list, int count) {
    list.assign(count + 1, GridPos{});
    for (int i = 1; i <= count; ++i) {
      GridPos p;
      do p = drawCell();
      while (expected.tile(p.x, p.y) > 9 || std::count(list.begin() + 1, list.end(), p) > 0);
      list[i] = p;
    }
  };
  fill(expected.caches, 22);
  fill(expected.monsters, 23);

  game::generateWorld(g);
  EXPECT_EQ(g.state.worldMap, expected.worldMap);
  EXPECT_EQ(g.state.caches, expected.caches);
  EXPECT_EQ(g.state.monsters, expected.monsters);
  EXPECT_EQ(con.random().state(), r.state());
}

TEST_F(WorldTest, LairsAndListsGrowWithTheLevel) {
  struct Case {
    int16_t level;
    int lairs, monsters, caches;
  };
  // The rows fit level / 2 + 1 lairs, rounded down, 20 + 3 x level monsters and 20 + 2 x level
  // caches. Level 10 thus has 6 lairs, 50 monsters and 40 caches.
  const Case cases[] = {
      {1, 1, 23, 22}, {2, 2, 26, 24}, {3, 2, 29, 26}, {4, 3, 32, 28}, {10, 6, 50, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    for (auto& column : g.state.worldMap) column.fill(0);
    con.random().setState(31337);
    game::layOutFirstWorld(g);
    g.state.level = c.level;
    // Set beforehand so that the 0 expected below can only come from generateWorld clearing it.
    g.state.spellTaughtThisLevel = 1;
    game::generateWorld(g);
    EXPECT_EQ(countOf(game::TILE_LAIR), c.lairs);
    EXPECT_EQ(g.state.lairsLeft, c.lairs);
    expectSpread(g.state.monsters, c.monsters);
    expectSpread(g.state.caches, c.caches);
    EXPECT_EQ(g.state.spellTaughtThisLevel, 0);
  }
}

// Moving on builds over the same map. Cells below 10 get fresh numbers, also those used up or
// torched, while everything from 10 up stays.
TEST_F(WorldTest, ANewWorldRenumbersUsedCellsAndKeepsOldLairs) {
  con.random().setState(5);
  g.state.level = 1;
  game::layOutFirstWorld(g);
  game::generateWorld(g);
  // Walk over part of the map: used-up and torched cells.
  for (int x = 1; x <= game::kMapWidth; ++x)
    if (g.state.tile(x, 1) < 10) g.state.tile(x, 1) = x % 2 == 0 ? 0 : -1;
  g.state.level = 4;
  game::generateWorld(g);
  EXPECT_EQ(countOf(0), 0);
  EXPECT_EQ(countOf(-1), 0);
  // The standing lair of the old world is still there beside three new ones.
  EXPECT_EQ(countOf(game::TILE_LAIR), 4);
  // Level 4 adds 4 / 2 + 1 = 3 lairs. The counter covers only these, although the map now holds
  // four.
  EXPECT_EQ(g.state.lairsLeft, 3);
}

TEST_F(WorldTest, WanderingKeepsMonstersOnOpenLandApart) {
  con.random().setState(2024);
  g.state.level = 10;
  game::layOutFirstWorld(g);
  game::generateWorld(g);
  // Use up some cells and torch one, so the monsters cross every kind of
  // open land.
  for (int y = 1; y <= game::kMapHeight; ++y)
    if (g.state.tile(7, y) < 10) g.state.tile(7, y) = 0;
  for (int pass = 0; pass < 300; ++pass) {
    // This has to be a copy, since wanderMonsters changes the list in place. Entry i stays the
    // same monster from pass to pass, which lets its step be measured.
    const std::vector<GridPos> before = g.state.monsters;
    game::wanderMonsters(g);
    expectSpread(g.state.monsters, 50);
    for (size_t i = 1; i < before.size(); ++i) {
      // The sum of both distances is 2 for a diagonal step, so the limit of 1 allows only staying
      // put or moving one cell straight.
      const int steps = std::abs(before[i].x - g.state.monsters[i].x) +
                        std::abs(before[i].y - g.state.monsters[i].y);
      EXPECT_LE(steps, 1);
    }
  }
}

// A generator state whose next draws of INT(RND * 4) + 1 are `directions`.
uint32_t stateDrawing(std::initializer_list<int> directions) {
  // Tries states upwards from 0 until one fits. Directions must lie between 1 and 4 or the search
  // cannot end, and each further direction makes a match about four times rarer, so the lists
  // should stay short.
  for (uint32_t s = 0;; ++s) {
    pc::Random r;
    r.setState(s);
    bool all = true;
    for (int d : directions) all = all && r.pick(4) + 1 == d;
    if (all) return s;
  }
}

TEST_F(GameFixture, OneWanderingStep) {
  struct Case {
    const char* what;
    GridPos start;
    int direction;
    int16_t targetCode;  // written at the target when it is on the grid
    GridPos expected;
  };
  const Case cases[] = {
      {"up", {5, 5}, 1, 3, {5, 4}},
      {"right onto a used-up cell", {5, 5}, 2, 0, {6, 5}},
      {"down onto a torched lair", {5, 5}, 3, -1, {5, 6}},
      {"left", {5, 5}, 4, 9, {4, 5}},
      {"top row going up", {5, 1}, 1, 3, {5, 1}},
      {"right edge going right", {38, 5}, 2, 3, {38, 5}},
      {"bottom row going down", {5, 20}, 3, 3, {5, 20}},
      {"left edge going left", {1, 5}, 4, 3, {1, 5}},
      {"into the lake", {5, 5}, 2, game::TILE_WATER, {5, 5}},
      {"into a lair", {5, 5}, 1, game::TILE_LAIR, {5, 5}},
      {"into town", {5, 5}, 4, game::TILE_TOWN, {5, 5}},
      {"into a building", {5, 5}, 3, game::TILE_ELDER, {5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The map is made plain again for each case, because the target code of the case before is
    // still on it.
    for (int x = 1; x <= game::kMapWidth; ++x)
      for (int y = 1; y <= game::kMapHeight; ++y) g.state.tile(x, y) = 5;
    // Indexed by direction from 1: up, right, down, left. Entry 0 is filler, and rows count
    // downwards, so up is -1.
    const int dx[] = {0, 0, 1, 0, -1};
    const int dy[] = {0, -1, 0, 1, 0};
    const int tx = c.start.x + dx[c.direction];
    const int ty = c.start.y + dy[c.direction];
    if (game::onMap(tx, ty)) g.state.tile(tx, ty) = c.targetCode;
    g.state.monsters = {{}, c.start};
    con.random().setState(stateDrawing({c.direction}));
    game::wanderMonsters(g);
    EXPECT_EQ(g.state.monsters[1], c.expected);
  }
}

TEST_F(GameFixture, TwoMonstersNeverShareACell) {
  // Both head for (6, 5): the first gets there, the second stays.
  g.state.monsters = {{}, {5, 5}, {7, 5}};
  // Monsters move in list order with one draw each: the first goes right, the second left.
  con.random().setState(stateDrawing({2, 4}));
  game::wanderMonsters(g);
  EXPECT_EQ(g.state.monsters[1], (GridPos{6, 5}));
  EXPECT_EQ(g.state.monsters[2], (GridPos{7, 5}));
  // A monster does not step onto one that stays put either.
  g.state.monsters = {{}, {5, 5}, {6, 5}};
  // The first monster is refused because (6, 5) is still taken when its turn comes. That the
  // second then leaves for (6, 4) does not help it, since steps are not settled together.
  con.random().setState(stateDrawing({2, 1}));
  game::wanderMonsters(g);
  EXPECT_EQ(g.state.monsters[1], (GridPos{5, 5}));
  EXPECT_EQ(g.state.monsters[2], (GridPos{6, 4}));
}

}  // namespace
