#include "game/spells.h"

#include <algorithm>
#include <vector>

#include "game/combat.h"
#include "game/screen.h"
#include "game/tables.h"
#include "game/town.h"

namespace game {
namespace {

using pc::chr;

bool known(const GameState& s, int spell) {
  return s.spellLearned[spell] == 1;
}

// The first known spell from `from` towards `to` (either direction), or 0.
int nearestKnown(const GameState& s, int from, int to) {
  const int step = from <= to ? 1 : -1;
  for (int i = from; i != to + step; i += step)
    if (known(s, i)) return i;
  return 0;
}

std::string menuEntry(int spell, int mode) {
  const SpellInfo& info = spellTable(spell);
  std::string text(info.name);
  if (mode == kMenuApothecary) return text + " $" + pc::bareNumberText(info.price);
  return text + " " + chr(21) + pc::bareNumberText(info.magicCost);
}

// Teleport and Town Gate: a random cell of the map whose tile passes the test.
template <typename Fits>
void jumpTo(Game& g, Fits fits) {
  GameState& s = g.state;
  // The town always offers a cell; a grid without one (never in play) would
  // keep the search going for ever, so the hero then stays where he is.
  bool any = false;
  for (int cx = 1; cx <= kMapWidth && !any; ++cx)
    for (int cy = 1; cy <= kMapHeight && !any; ++cy) any = fits(s.tile(cx, cy));
  if (!any) {
    drawHero(g);
    return;
  }
  int x = 0;
  int y = 0;
  do {
    x = g.rng().pick(kMapWidth) + 1;
    y = g.rng().pick(kMapHeight) + 1;
  } while (!fits(s.tile(x, y)));
  s.heroX = static_cast<int16_t>(x);
  s.heroY = static_cast<int16_t>(y);
  drawHero(g);
  s.move = s.tile(x, y);
}

bool isBuilding(int code) {
  return code >= TILE_INN && code <= TILE_ELDER;
}

// Midas Sense and Clairvoyance: every live entry of a list is marked until
// the space bar, then its cell is drawn again.
void revealList(Game& g, const std::vector<GridPos>& list, int colour, int glyph) {
  std::vector<GridPos> marked;
  for (size_t i = 1; i < list.size(); ++i) {
    if (list[i].x <= 0) continue;
    g.con.setColor(colour);
    g.con.locate(list[i].y + 1, list[i].x + 1);
    g.con.printText(chr(glyph));
    marked.push_back(list[i]);
  }
  waitForSpaceKeepingKeys(g);
  clearMessageRow(g);
  bool heroCovered = false;
  for (GridPos p : marked) {
    drawCell(g, p.x, p.y);
    heroCovered = heroCovered || (p.x == g.state.heroX && p.y == g.state.heroY);
  }
  // A mark on the hero's own cell would otherwise leave him invisible.
  if (heroCovered) drawHero(g);
}

void heal(Game& g, int amount, int limit, int foeHp) {
  GameState& s = g.state;
  waitForSpaceKeepingKeys(g);
  clearMessageRow(g);
  if (s.health < limit) s.health = static_cast<int16_t>(std::min(limit, s.health + amount));
  if (foeHp != 0) {
    drawCombatStatusLine(g, foeHp);
  } else {
    drawStatusLine(g);
  }
}

}  // namespace

int chooseSpell(Game& g, int mode) {
  const GameState& s = g.state;
  pc::Console& con = g.con;
  clearMessageRow(g);
  con.setColor(mode == kMenuMap ? 7 : 15);
  con.locate(kMessageRow, 1);
  con.printText("Choose spell:");

  int entry = 1;
  if (mode == kMenuMap) {
    entry = nearestKnown(s, 1, 9);
    if (entry == 0) {
      con.locate(kMessageRow, 15);
      con.printText("(No spells learned)");
      waitForSpace(g);
      return 0;
    }
  } else if (mode == kMenuFight) {
    entry = nearestKnown(s, 5, 9);
    if (entry == 0) {
      con.locate(kMessageRow, 15);
      con.printText("(No combat spells)");
      waitForSpace(g);
      return 0;
    }
  }
  // The map menu starts its search over all nine spells but steps only
  // within the six it can cast.
  const int lowest = mode == kMenuFight ? 5 : 1;
  const int highest = mode == kMenuMap ? 6 : 9;

  for (;;) {
    con.locate(kMessageRow, 15);
    con.printText(menuEntry(entry, mode));
    con.waitKey();
    const std::string key = con.pollKey();
    if (key == kKeyUp) {
      if (entry > 1) {
        con.locate(kMessageRow, 15);
        con.printText(pc::space(19));
        if (mode == kMenuApothecary) {
          --entry;
        } else if (entry - 1 >= lowest) {
          const int lower = nearestKnown(s, entry - 1, lowest);
          if (lower != 0) entry = lower;
        }
      }
    } else if (key == kKeyDown) {
      if (entry < 9) {
        con.locate(kMessageRow, 15);
        con.printText(pc::space(19));
        if (mode == kMenuApothecary) {
          ++entry;
        } else if (entry + 1 <= highest) {
          const int higher = nearestKnown(s, entry + 1, highest);
          if (higher != 0) entry = higher;
        }
      }
    } else if (key == kKeyEsc) {
      return 0;
    } else if (key == kKeyEnter) {
      con.setColor(mode == kMenuMap ? 7 : 15);
      return entry;
    }
  }
}

void sayNotEnoughMagic(Game& g) {
  g.con.locate(kMessageRow, 1);
  g.con.printText("You should've bought magic first..");
  waitForSpaceKeepingKeys(g);
  clearMessageRow(g);
}

void castSpell(Game& g, int spell, int foeHp) {
  GameState& s = g.state;
  pc::Console& con = g.con;
  const SpellInfo& info = spellTable(spell);
  if (info.magicCost > s.magic) {
    sayNotEnoughMagic(g);
    return;
  }
  s.magic = pc::wrap16(s.magic - info.magicCost);
  drawStatusLine(g);
  clearMessageRow(g);
  con.setColor(foeHp != 0 ? 15 : 7);

  switch (spell) {
    case 1:
      con.printText("You feel funny for just a second.");
      waitForSpaceKeepingKeys(g);
      clearMessageRow(g);
      drawCell(g, s.heroX, s.heroY);
      jumpTo(g, [](int code) { return code <= TILE_LAIR || code >= TILE_TOWN; });
      if (s.move >= 1 && s.move <= 9) {
        con.locate(kMessageRow, 1);
        con.printText("Current move:" + pc::numberText(s.move) + pc::space(10));
      }
      if (isBuilding(s.heroTile())) visitBuilding(g);
      break;
    case 2:
      con.printText("You click your heels together..");
      waitForSpaceKeepingKeys(g);
      clearMessageRow(g);
      drawCell(g, s.heroX, s.heroY);
      jumpTo(g, [](int code) { return code >= TILE_TOWN; });
      if (isBuilding(s.heroTile())) visitBuilding(g);
      break;
    case 3:
      con.printText("You invoke your midas sense.. shiny.");
      revealList(g, s.caches, 14, 155);
      break;
    case 4:
      con.printText("You extend your mind's eye.. nice.");
      revealList(g, s.monsters, 3, 234);
      break;
    case 5:
      con.printText("Your body tingles for a second.");
      heal(g, 25, 300, foeHp);
      break;
    case 6:
      con.printText("Your pulse surges for a second.");
      heal(g, 50, 500, foeHp);
      break;
    default:
      break;
  }
}

int attackSpellDamage(pc::Random& rng, int spell, int opponentDefense) {
  // Fireball rolls one die plus one, Ball Lightning three, Summon Dragon
  // five; then one more plain die and a fixed sum.
  const int dicePlusOne = spell == 7 ? 1 : spell == 8 ? 3 : 5;
  const int fixed = spell == 7 ? 11 : spell == 8 ? 21 : 31;
  const int minimum = spell == 7 ? 15 : spell == 8 ? 30 : 45;
  int damage = 0;
  for (int i = 0; i < dicePlusOne; ++i) damage += rng.pick(10) + 1;
  damage += rng.pick(10) + fixed;
  const int block = rng.pick(4 * opponentDefense) + 1;
  return std::max(minimum, damage - block);
}

std::string attackSpellLine(int spell, std::string_view opponentName) {
  const std::string name(opponentName);
  if (spell == 7) return "You hurl a fireball at the " + name + "!";
  if (spell == 8) return "A ball of energy slams the " + name + "!";
  return "A dragon swoops down and rakes your foe!";
}

}  // namespace game
