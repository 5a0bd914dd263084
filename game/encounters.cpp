/*
 * Resolves what the hero meets on or around his cell. Gold and roaming monsters are found by the
 * same walk over the cells around him, which compares positions with the lists in GameState.
 * Attackers are first collected and drawn, then fought one by one, and each is given a new cell
 * when its fight returns. Messages borrow the message row and sometimes the status row, which are
 * cleared or redrawn before control goes back.
 */
#include "game/encounters.h"

#include <algorithm>
#include <array>

#include "console/numeric.h"
#include "game/combat.h"
#include "game/screen.h"
#include "game/tables.h"

namespace game {
namespace {

using pc::chr;

// The hero's neighbourhood, scanned row by row from the top, each row from
// left to right.
template <typename Visit>
void forEachNeighbour(const GameState& s, Visit visit) {
  // The clamps keep the walk on the map: a hero at (1, 1) has 4 cells to visit, not 9. His own
  // cell is included.
  const int top = std::max(1, s.heroY - 1);
  const int bottom = std::min(kMapHeight, s.heroY + 1);
  const int leftmost = std::max(1, s.heroX - 1);
  const int rightmost = std::min(kMapWidth, s.heroX + 1);
  for (int y = top; y <= bottom; ++y)
    for (int x = leftmost; x <= rightmost; ++x) visit(x, y);
}

// Slot 0 of the list is skipped, so the default `except` of 0 leaves out no monster.
bool monsterAt(const GameState& s, int x, int y, int except = 0) {
  for (size_t j = 1; j < s.monsters.size(); ++j)
    if (static_cast<int>(j) != except && s.monsters[j] == GridPos{pc::wrap16(x), pc::wrap16(y)})
      return true;
  return false;
}

bool freshCellFits(const GameState& s, int x, int y, int m) {
  return s.tile(x, y) < TILE_LAIR && !(x == s.heroX && y == s.heroY) && !monsterAt(s, x, y, m);
}

void tidyUp(Game& g) {
  clearRow(g, kStatusRow);
  clearRow(g, kMessageRow);
  g.con.setColor(kGrey);
  drawStatusLine(g);
  showCurrentMove(g);
}

}  // namespace

void searchCaches(Game& g) {
  GameState& s = g.state;
  pc::Console& con = g.con;
  forEachNeighbour(s, [&](int x, int y) {
    for (size_t i = 1; i < s.caches.size(); ++i) {
      if (!(s.caches[i] == GridPos{pc::wrap16(x), pc::wrap16(y)})) continue;
      // At level 3 a cache holds 2 to 6 gold. On a torched lair the same level gives 18 to 22, as
      // 2 + 15 + 1.5 is rounded down to 18.
      int amount = g.rng().pick(s.level + 2) + 2;
      if (s.tile(x, y) == TILE_TORCHED_LAIR)
        amount = static_cast<int>(pc::floorOf(amount + 15 + s.level / 2.0));
      clearMessageRow(g);
      con.setColor(kYellow);
      con.printText("You found a gold cache with" + pc::numberText(amount) + " gold!");
      waitForSpace(g);
      // The total found takes the full amount while the purse stops at 999: with 997 gold, a cache
      // of 5 adds 5 here but only 2 below.
      s.goldFound += amount;
      s.gold = static_cast<int16_t>(std::min(999, s.gold + amount));
      s.caches[i] = GridPos{};
      drawStatusLine(g);
      clearMessageRow(g);
      con.setColor(kGrey);
      showCurrentMove(g);
    }
  });
}

// Tries random directions at distance 1 and goes one cell farther after about 100 misses. Past 10
// it settles for (1, 1) without checking that cell, which guarantees an end. The caller uses the
// returned distance to decide whether the monster still attacks.
int pushOff(Game& g, int m) {
  GameState& s = g.state;
  const int x = s.monsters[m].x;
  const int y = s.monsters[m].y;
  int distance = 1;
  int tries = 0;
  for (;;) {
    ++tries;
    if (tries > 100) {
      ++distance;
      tries = 0;
    }
    if (distance > 10) {
      s.monsters[m] = GridPos{1, 1};
      return 11;
    }
    const int dir = g.rng().pick(4) + 1;
    int cx = x;
    int cy = y;
    if (dir == 1) cy -= distance;
    if (dir == 2) cx += distance;
    if (dir == 3) cy += distance;
    if (dir == 4) cx -= distance;
    if (onMap(cx, cy) && s.tile(cx, cy) < TILE_LAIR && !monsterAt(s, cx, cy)) {
      s.monsters[m] = GridPos{pc::wrap16(cx), pc::wrap16(cy)};
      return distance;
    }
  }
}

void placeMonsterAnew(Game& g, int m) {
  GameState& s = g.state;
  // The random search below cannot end on a grid without a fitting cell
  // (far beyond any level that play reaches); the monster then stays put.
  bool any = false;
  // The scan uses the same test as the random search but draws no random numbers, so it does not
  // disturb a seeded game.
  for (int x = 1; x <= kMapWidth && !any; ++x)
    for (int y = 1; y <= kMapHeight && !any; ++y) any = freshCellFits(s, x, y, m);
  if (!any) return;
  int x = 0;
  int y = 0;
  do {
    x = g.rng().pick(kMapWidth) + 1;
    y = g.rng().pick(kMapHeight) + 1;
  } while (!freshCellFits(s, x, y, m));
  s.monsters[m] = GridPos{pc::wrap16(x), pc::wrap16(y)};
}

void monsterEncounter(Game& g) {
  GameState& s = g.state;
  pc::Console& con = g.con;
  std::array<int, kMaxAttackers> attackers{};
  int count = 0;
  auto listed = [&](int m) {
    return std::find(attackers.begin(), attackers.begin() + count, m) != attackers.begin() + count;
  };

  forEachNeighbour(s, [&](int x, int y) {
    for (size_t i = 1; i < s.monsters.size(); ++i) {
      const int m = static_cast<int>(i);
      if (!(s.monsters[i] == GridPos{pc::wrap16(x), pc::wrap16(y)})) continue;
      int pushed = 0;
      // A monster pushed one cell is still in reach and attacks; one pushed farther does not. If
      // it went right or down, the walk meets it again there, and listed() keeps it from entering
      // twice.
      if (x == s.heroX && y == s.heroY) pushed = pushOff(g, m);
      if (listed(m)) continue;
      // A tenth monster can only be one more on the last-resort cell (1, 1);
      // the list is full, so it stays where it is and does not attack.
      if (pushed > 1 || count == kMaxAttackers) continue;
      con.setColor(kCyan);
      con.locate(s.monsters[i].y + 1, s.monsters[i].x + 1);
      con.printText(chr(kMonsterGlyph));
      attackers[count++] = m;
    }
  });

  if (count > 0) {
    con.setColor(kRed);
    clearMessageRow(g);
    con.printText(count == 1 ? "A monster attacks!" : "Monsters attack!");
    waitForSpace(g);
    for (int k = 0; k < count; ++k) {
      fight(g, attackers[k]);
      placeMonsterAnew(g, attackers[k]);
    }
  }
  tidyUp(g);
}

void enterLair(Game& g) {
  GameState& s = g.state;
  pc::Console& con = g.con;
  clearMessageRow(g);
  con.setColor(kLightRed);
  con.printText("Dare ye enter the lair? (Y/N)");
  std::string key;
  do {
    key = readKeyUpper(g);
  } while (key != "Y" && key != "N");

  if (key == "N") {
    clearMessageRow(g);
    con.setColor(kWhite);
    con.printText("You cautiously tip-toe away.");
    waitForSpace(g);
    clearMessageRow(g);
    // The jump left the lair's tile code in `move`; 0 makes the next turn roll a length instead.
    s.move = 0;
    return;
  }

  clearMessageRow(g);
  con.setColor(kWhite);
  con.printText("You light a torch and run in screaming!");
  waitForSpace(g);
  fight(g, kLairBeast);
  drawStatusLine(g);
  drawHero(g);
  clearMessageRow(g);
  con.setColor(kWhite);
  con.printText("You emerge victorious to torch the lair.");
  waitForSpace(g);
  clearMessageRow(g);
  con.setColor(kWhite);

  s.tile(s.heroX, s.heroY) = TILE_TORCHED_LAIR;
  // The cache whose index is the number of lairs still standing moves onto
  // the torched lair.
  if (s.lairsLeft >= 1 && s.lairsLeft < static_cast<int>(s.caches.size()))
    s.caches[s.lairsLeft] = GridPos{s.heroX, s.heroY};
  // The count drops only after it has served as the cache index: with 3 lairs standing, cache 3
  // comes here and 2 lairs remain.
  s.move = 0;
  s.lairsLeft = pc::wrap16(s.lairsLeft - 1);
  s.lairsDestroyed = pc::wrap16(s.lairsDestroyed + 1);
}

void peasantGossip(Game& g) {
  GameState& s = g.state;
  pc::Console& con = g.con;
  const int r = g.rng().pick(100) + 1;
  if (r <= 93) return;
  con.setColor(kGreen);
  clearRow(g, kStatusRow);
  con.printText("A peasant stops to say a word:");
  clearMessageRow(g);
  int line = g.rng().pick(5) + 1 + (s.level - 1) * 5;
  while (line > 10) line -= 5;
  con.setColor(kWhite);
  con.printText(gossipLines(line));
  waitForSpace(g);
  clearMessageRow(g);
  con.setColor(kGrey);
  drawStatusLine(g);
}

}  // namespace game
