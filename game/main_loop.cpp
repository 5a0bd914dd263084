/*
 * Runs the game as an endless series of turns, each reading one key and carrying out one command.
 * A jump that lands goes on to the events of the new cell and the monsters' wandering; the other
 * commands skip that step. `move` links the turns: it holds the length of the next jump, is taken
 * from the cell landed on, and is rolled anew when it is 0. The loop has no exit of its own, so
 * the game stops only where a function ends the program.
 */
#include "game/main_loop.h"

#include "console/numeric.h"
#include "game/encounters.h"
#include "game/save.h"
#include "game/screen.h"
#include "game/spells.h"
#include "game/stats.h"
#include "game/title.h"
#include "game/town.h"
#include "game/world.h"

namespace game {
namespace {

// Row 24 blanked, colour 7, then the current-move line: how most commands
// hand the message row back.
void restoreMessageRow(Game& g) {
  clearMessageRow(g);
  g.con.setColor(kGrey);
  showCurrentMove(g);
}

// Does not come back, so callers need no return after it.
[[noreturn]] void starve(Game& g) {
  pc::Console& con = g.con;
  clearMessageRow(g);
  con.setColor(kLightRed);
  con.locate(kMessageRow, 1);
  con.printText("Way to go, smart.. you starved to death.");
  drawGameOver(g);
  con.endProgram();
}

}  // namespace

bool jump(Game& g, int dx, int dy) {
  GameState& s = g.state;
  // Only the landing cell is tested, so a jump passes over whatever lies between. From column 3, a
  // move of 5 to the left aims at -2 and is refused.
  const int tx = s.heroX + dx * s.move;
  const int ty = s.heroY + dy * s.move;
  if (canMoveTo(s, tx, ty) == 0) return false;

  // A number is used up when the hero leaves it, while lairs, town and buildings stay. The cell is
  // emptied before it is redrawn.
  if (s.heroTile() < TILE_LAIR) s.tile(s.heroX, s.heroY) = TILE_EMPTY;
  drawCell(g, s.heroX, s.heroY);
  s.heroX = static_cast<int16_t>(tx);
  s.heroY = static_cast<int16_t>(ty);
  drawHero(g);
  s.move = s.heroTile();
  // Landing on a number, an empty cell or a lair costs one health; town and buildings cost none.
  if (s.heroTile() <= TILE_LAIR) s.health = static_cast<int16_t>(s.health - 1);
  drawStatusLine(g);
  clearMessageRow(g);
  if (s.move > 0 && s.move < TILE_LAIR) {
    g.con.setColor(kGrey);
    showCurrentMove(g);
  }
  return true;
}

void afterMove(Game& g) {
  GameState& s = g.state;
  // Starvation comes first, so a hero whose last health went on the jump meets no event. The tests
  // below read the tile afresh because an event can change it, as a torched lair does.
  if (s.health <= 0) starve(g);
  if (s.heroTile() >= TILE_INN && s.heroTile() <= TILE_ELDER) {
    visitBuilding(g);
  }
  if (s.heroTile() < TILE_LAIR) {
    monsterEncounter(g);
  }
  if (s.heroTile() == TILE_LAIR) {
    enterLair(g);
  }
  if (s.heroTile() == TILE_TOWN) {
    peasantGossip(g);
  }
  wanderMonsters(g);
}

namespace {

void saveAndQuit(Game& g) {
  pc::Console& con = g.con;
  if (g.state.heroTile() < TILE_TOWN) return;
  clearMessageRow(g);
  con.setColor(kWhite);
  con.locate(kMessageRow, 1);
  con.printText("Save and quit? (Y/N)");
  std::string key;
  // Keys typed ahead are dropped so that they cannot answer the question, and again below so that
  // they do not end up in the file name.
  con.discardKeys();
  do {
    con.waitKey();
    key = pc::upper(con.pollKey());
  } while (key != "Y" && key != "N");
  if (key == "Y") {
    con.discardKeys();
    // Returns only when the file name is cancelled or the file could not be
    // written; either way the game goes on in town.
    saveGame(g);
  }
  restoreMessageRow(g);
}

void loadCommand(Game& g) {
  loadGame(g);
  restoreMessageRow(g);
}

// A map spell; a jump onto a building opens it at once.
void castOnMap(Game& g, Spell spell) {
  if (castSpell(g, spell, 0) == CastEnd::OnBuilding) visitBuilding(g);
}

void unstick(Game& g) {
  GameState& s = g.state;
  const int m = s.move;
  // One open direction is enough to make the key do nothing. Otherwise the 3 magic points are
  // added before the cast, so the spell already finds them there.
  if (canMoveTo(s, s.heroX, s.heroY - m) || canMoveTo(s, s.heroX, s.heroY + m) ||
      canMoveTo(s, s.heroX + m, s.heroY) || canMoveTo(s, s.heroX - m, s.heroY))
    return;
  s.magic = static_cast<int16_t>(s.magic + 3);
  castOnMap(g, kTownGate);
}

void statsView(Game& g) {
  pc::Console& con = g.con;
  con.clearWindow();
  showStats(g);
  waitForSpace(g);
  drawMap(g);
  drawHero(g);
  drawStatusLine(g);
  // The whole screen was cleared, so row 24 needs no blanking.
  g.con.setColor(kGrey);
  showCurrentMove(g);
}

void search(Game& g) {
  GameState& s = g.state;
  // In town and in buildings a search does nothing and costs nothing; elsewhere it takes one
  // health even when no gold turns up.
  if (s.heroTile() > TILE_LAIR) return;
  searchCaches(g);
  s.health = static_cast<int16_t>(s.health - 1);
  drawStatusLine(g);
  if (s.health <= 0) starve(g);
}

void cast(Game& g) {
  const Spell r = chooseSpell(g, kMenuMap);
  // A hero who knows only attack spells sees the first of them; it casts
  // nothing here.
  if (r != kNoSpell && r <= kLastMapSpell) castOnMap(g, r);
  restoreMessageRow(g);
}

void potionMessage(Game& g, std::string_view text) {
  clearMessageRow(g);
  g.con.setColor(kWhite);
  g.con.locate(kMessageRow, 1);
  g.con.printText(text);
  waitForSpaceKeepingKeys(g);
  restoreMessageRow(g);
}

void drinkPotion(Game& g) {
  GameState& s = g.state;
  if (s.potions <= 0) {
    potionMessage(g, "You have no potion to drink!");
    return;
  }
  s.potions = static_cast<int16_t>(s.potions - 1);
  s.health = static_cast<int16_t>(s.health + 20);
  if (s.health > kFullHealth) s.health = kFullHealth;
  s.potionsDrunk = static_cast<int16_t>(s.potionsDrunk + 1);
  drawStatusLine(g);
  potionMessage(g, "Oh yeah.. that's good. *hic*");
}

}  // namespace

int16_t canMoveTo(const GameState& s, int x, int y) {
  // Must come first: jump targets can lie off the grid, and tile() is then not asked about them.
  if (!onMap(x, y)) return 0;
  const int16_t code = s.tile(x, y);
  return (code <= TILE_LAIR || code >= TILE_TOWN) ? 1 : 0;
}

void rollMove(Game& g) {
  pc::Console& con = g.con;
  con.locate(kMessageRow, 1);
  con.printText("Press space to roll: " + pc::chr(kCursorGlyph));
  waitForSpaceKeepingKeys(g);
  int r = 1;
  // Only the last of the 100 draws counts; the others are for show. They still advance the
  // generator, so changing their number changes how a seeded game replays.
  for (int i = 0; i < 100; ++i) {
    r = g.rng().pick(9) + 1;
    con.locate(kMessageRow, 22);
    con.printText(pc::chr('0' + r));
  }
  g.state.move = static_cast<int16_t>(r);
}

void playTurn(Game& g) {
  GameState& s = g.state;
  // In town `move` still holds the tile code from the landing, which becomes a jump of one cell.
  if (s.move >= TILE_TOWN && s.move <= TILE_ELDER) s.move = 1;
  if (s.move <= 0) rollMove(g);

  const std::string key = readKeyUpper(g);
  bool moved = false;
  if (key == kKeyEsc) {
    saveAndQuit(g);
  } else if (key == "L") {
    loadCommand(g);
  } else if (key == "/") {
    unstick(g);
  } else if (key == "H") {
    statsView(g);
  } else if (key == "S") {
    search(g);
  } else if (key == "C") {
    cast(g);
  } else if (key == "P") {
    drinkPotion(g);
  } else if (key == kKeyUp) {
    moved = jump(g, 0, -1);
  } else if (key == kKeyRight) {
    moved = jump(g, 1, 0);
  } else if (key == kKeyDown) {
    moved = jump(g, 0, 1);
  } else if (key == kKeyLeft) {
    moved = jump(g, -1, 0);
  }
  if (moved) afterMove(g);
}

void runGame(Game& g) {
  createHero(g);
  for (;;) playTurn(g);
}

}  // namespace game
