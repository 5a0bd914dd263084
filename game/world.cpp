#include "game/world.h"

#include "game/tables.h"

namespace game {
namespace {

// Draws a cell as the layout does: column first, then row.
GridPos drawCellPos(pc::Random& rng) {
  GridPos p;
  p.x = static_cast<int16_t>(rng.pick(kMapWidth) + 1);
  p.y = static_cast<int16_t>(rng.pick(kMapHeight) + 1);
  return p;
}

// Cells where a draw of drawCellPos would be accepted by `good`; a placement
// loop only runs when at least one exists, so no loop can run for ever.
template <typename Good>
bool anyCell(Good good) {
  for (int x = 1; x <= kMapWidth; ++x)
    for (int y = 1; y <= kMapHeight; ++y)
      if (good(GridPos{static_cast<int16_t>(x), static_cast<int16_t>(y)})) return true;
  return false;
}

void scatter(Game& g, int count, int16_t code) {
  GameState& s = g.state;
  auto good = [&](GridPos p) { return s.tile(p.x, p.y) == 0; };
  for (int i = 0; i < count; ++i) {
    if (!anyCell(good)) return;
    GridPos p;
    do p = drawCellPos(g.rng());
    while (!good(p));
    s.tile(p.x, p.y) = code;
  }
}

// Fills list entries 1..count with cells below 10 that no other entry of the
// same list holds. When the grid has no such cell left (far beyond any level
// that play reaches) the remaining entries stay (0, 0), which marks an empty
// cache and a monster that is nowhere on the map.
void placeList(Game& g, std::vector<GridPos>& list, int count) {
  GameState& s = g.state;
  list.assign(count + 1, GridPos{});
  for (int i = 1; i <= count; ++i) {
    auto good = [&](GridPos p) {
      if (s.tile(p.x, p.y) >= TILE_LAIR) return false;
      for (int j = 1; j <= count; ++j)
        if (j != i && list[j] == p) return false;
      return true;
    };
    if (!anyCell(good)) return;
    GridPos p;
    do p = drawCellPos(g.rng());
    while (!good(p));
    list[i] = p;
  }
}

}  // namespace

void layOutFirstWorld(Game& g) {
  GameState& s = g.state;
  pc::Random& rng = g.rng();

  const int tx = rng.pick(34) + 1;
  const int ty = rng.pick(17) + 1;
  for (int r = ty; r <= ty + 3; ++r)
    for (int c = tx; c <= tx + 4; ++c) s.tile(c, r) = townBlock(r - ty + 1, c - tx + 1);
  s.heroX = static_cast<int16_t>(tx + 1);
  s.heroY = static_cast<int16_t>(ty + 1);

  // The lake needs a 5 x 3 spot with nothing above 0 in it; the grid always
  // has one, since the town covers only 5 x 4 cells.
  int lx = 0;
  int ly = 0;
  for (;;) {
    lx = rng.pick(34) + 1;
    ly = rng.pick(18) + 1;
    bool good = true;
    for (int r = ly; r <= ly + 2; ++r)
      for (int c = lx; c <= lx + 4; ++c)
        if (s.tile(c, r) > 0) good = false;
    if (good) break;
  }
  for (int r = ly; r <= ly + 2; ++r)
    for (int c = lx; c <= lx + 4; ++c) s.tile(c, r) = lakeBlock(r - ly + 1, c - lx + 1);

  scatter(g, rng.pick(12) + 6, TILE_SPADE);
  scatter(g, rng.pick(8) + 6, TILE_CLUB);
  scatter(g, rng.pick(7) + 6, TILE_STONE);

  s.move = s.heroTile();
}

void generateWorld(Game& g) {
  GameState& s = g.state;
  pc::Random& rng = g.rng();

  s.lairsLeft = 0;
  auto lairGood = [&](GridPos p) { return s.tile(p.x, p.y) < TILE_LAIR; };
  for (int i = 1; i <= s.level / 2 + 1; ++i) {
    if (!anyCell(lairGood)) break;
    s.lairsLeft = static_cast<int16_t>(s.lairsLeft + 1);
    GridPos p;
    do p = drawCellPos(rng);
    while (!lairGood(p));
    s.tile(p.x, p.y) = TILE_LAIR;
  }

  for (int x = 1; x <= kMapWidth; ++x)
    for (int y = 1; y <= kMapHeight; ++y)
      if (s.tile(x, y) < TILE_LAIR) s.tile(x, y) = static_cast<int16_t>(rng.pick(9) + 1);

  placeList(g, s.caches, cacheCount(s.level));
  placeList(g, s.monsters, monsterCount(s.level));

  s.spellTaughtThisLevel = 0;
}

void wanderMonsters(Game& g) {
  GameState& s = g.state;
  const int count = static_cast<int>(s.monsters.size()) - 1;
  for (int i = 1; i <= count; ++i) {
    const int d = g.rng().pick(4) + 1;
    GridPos& m = s.monsters[i];
    if (!onMap(m.x, m.y)) continue;  // a monster with no place on the grid
    GridPos t = m;
    bool atBorder = false;
    switch (d) {
      case 1:
        atBorder = m.y == 1;
        t.y = static_cast<int16_t>(m.y - 1);
        break;
      case 2:
        atBorder = m.x == kMapWidth;
        t.x = static_cast<int16_t>(m.x + 1);
        break;
      case 3:
        atBorder = m.y == kMapHeight;
        t.y = static_cast<int16_t>(m.y + 1);
        break;
      default:
        atBorder = m.x == 1;
        t.x = static_cast<int16_t>(m.x - 1);
        break;
    }
    if (atBorder || s.tile(t.x, t.y) >= TILE_LAIR) continue;
    bool taken = false;
    for (int j = 1; j <= count && !taken; ++j) taken = j != i && s.monsters[j] == t;
    if (!taken) m = t;
  }
}

}  // namespace game
