#include "game/spells.h"

#include <algorithm>
#include <vector>

#include "game/screen.h"
#include "game/tables.h"

namespace game {
namespace {

using pc::chr;

// What the caster sees first: the line of each spell, by its number.
constexpr std::string_view kCastLines[kSpellCount + 1] = {
    "",
    "You feel funny for just a second.",
    "You click your heels together..",
    "You invoke your midas sense.. shiny.",
    "You extend your mind's eye.. nice.",
    "Your body tingles for a second.",
    "Your pulse surges for a second.",
    "",
    "",
    "",
};

// An attack spell rolls `dice` times a die plus one, then one more plain die
// plus a fixed sum; less the block, but never less than its minimum. Its line
// names the opponent between two parts, unless it has only the first.
struct AttackSpell {
  int dice;
  int fixedSum;
  int minimum;
  std::string_view lineBefore;
  std::string_view lineAfter;
  bool namesFoe;
};

constexpr AttackSpell kAttackSpells[] = {
    {1, 11, 15, "You hurl a fireball at the ", "!", true},
    {3, 21, 30, "A ball of energy slams the ", "!", true},
    {5, 31, 45, "A dragon swoops down and rakes your foe!", "", false},
};

const AttackSpell& attackSpell(int spell) {
  return kAttackSpells[std::clamp(spell, +kFirstAttackSpell, +kSummonDragon) - kFirstAttackSpell];
}

// The magic glyph beside a spell's cost, and the mark of a found cache.
constexpr int kMagicGlyph = 21;
constexpr int kCacheGlyph = 155;

// The two healing spells: what they add and the limit they do not pass.
constexpr int kRejuvinateGain = 25;
constexpr int kRejuvinateLimit = 300;
constexpr int kInvigorateGain = 50;
constexpr int kInvigorateLimit = 500;

// The menu's entry is written at this column of the message row; stepping
// blanks the name and the cost (19 characters) first.
constexpr int kEntryColumn = 15;
constexpr int kEntryWidth = 19;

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

std::string menuEntry(int spell, SpellMenu menu) {
  const SpellInfo& info = spellTable(spell);
  std::string text(info.name);
  if (menu == kMenuApothecary) return text + " $" + pc::bareNumberText(info.price);
  return text + " " + chr(kMagicGlyph) + pc::bareNumberText(info.magicCost);
}

// The menus' line is grey on the map and white elsewhere.
int menuColour(SpellMenu menu) {
  return menu == kMenuMap ? kGrey : kWhite;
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

CastEnd landing(const GameState& s) {
  const int code = s.heroTile();
  return code >= TILE_INN && code <= TILE_ELDER ? CastEnd::OnBuilding : CastEnd::Done;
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

Spell chooseSpell(Game& g, SpellMenu menu) {
  const GameState& s = g.state;
  pc::Console& con = g.con;
  clearMessageRow(g);
  con.setColor(menuColour(menu));
  con.locate(kMessageRow, 1);
  con.printText("Choose spell:");

  int entry = kTeleport;
  if (menu == kMenuMap) {
    entry = nearestKnown(s, kTeleport, kSummonDragon);
    if (entry == kNoSpell) {
      con.locate(kMessageRow, kEntryColumn);
      con.printText("(No spells learned)");
      waitForSpace(g);
      return kNoSpell;
    }
  } else if (menu == kMenuFight) {
    entry = nearestKnown(s, kFirstFightSpell, kSummonDragon);
    if (entry == kNoSpell) {
      con.locate(kMessageRow, kEntryColumn);
      con.printText("(No combat spells)");
      waitForSpace(g);
      return kNoSpell;
    }
  }
  // The map menu starts its search over all nine spells but steps only
  // within the six it can cast.
  const int lowest = menu == kMenuFight ? kFirstFightSpell : kTeleport;
  const int highest = menu == kMenuMap ? kLastMapSpell : kSummonDragon;

  for (;;) {
    con.locate(kMessageRow, kEntryColumn);
    con.printText(menuEntry(entry, menu));
    con.waitKey();
    const std::string key = con.pollKey();
    if (key == kKeyUp) {
      if (entry > kTeleport) {
        con.locate(kMessageRow, kEntryColumn);
        con.printText(pc::space(kEntryWidth));
        if (menu == kMenuApothecary) {
          --entry;
        } else if (entry - 1 >= lowest) {
          const int lower = nearestKnown(s, entry - 1, lowest);
          if (lower != kNoSpell) entry = lower;
        }
      }
    } else if (key == kKeyDown) {
      if (entry < kSummonDragon) {
        con.locate(kMessageRow, kEntryColumn);
        con.printText(pc::space(kEntryWidth));
        if (menu == kMenuApothecary) {
          ++entry;
        } else if (entry + 1 <= highest) {
          const int higher = nearestKnown(s, entry + 1, highest);
          if (higher != kNoSpell) entry = higher;
        }
      }
    } else if (key == kKeyEsc) {
      return kNoSpell;
    } else if (key == kKeyEnter) {
      con.setColor(menuColour(menu));
      return static_cast<Spell>(entry);
    }
  }
}

void sayNotEnoughMagic(Game& g) {
  g.con.locate(kMessageRow, 1);
  g.con.printText("You should've bought magic first..");
  waitForSpaceKeepingKeys(g);
  clearMessageRow(g);
}

CastEnd castSpell(Game& g, int spell, int foeHp) {
  GameState& s = g.state;
  pc::Console& con = g.con;
  const SpellInfo& info = spellTable(spell);
  if (info.magicCost > s.magic) {
    sayNotEnoughMagic(g);
    return CastEnd::Done;
  }
  s.magic = pc::wrap16(s.magic - info.magicCost);
  drawStatusLine(g);
  clearMessageRow(g);
  con.setColor(foeHp != 0 ? kWhite : kGrey);
  con.printText(kCastLines[spell]);

  switch (spell) {
    case kTeleport:
      waitForSpaceKeepingKeys(g);
      clearMessageRow(g);
      drawCell(g, s.heroX, s.heroY);
      jumpTo(g, [](int code) { return code <= TILE_LAIR || code >= TILE_TOWN; });
      if (s.move >= 1 && s.move < TILE_LAIR) {
        con.locate(kMessageRow, 1);
        con.printText("Current move:" + pc::numberText(s.move) + pc::space(10));
      }
      return landing(s);
    case kTownGate:
      waitForSpaceKeepingKeys(g);
      clearMessageRow(g);
      drawCell(g, s.heroX, s.heroY);
      jumpTo(g, [](int code) { return code >= TILE_TOWN; });
      return landing(s);
    case kMidasSense:
      revealList(g, s.caches, kYellow, kCacheGlyph);
      break;
    case kClairvoyance:
      revealList(g, s.monsters, kCyan, kMonsterGlyph);
      break;
    case kRejuvinate:
      heal(g, kRejuvinateGain, kRejuvinateLimit, foeHp);
      break;
    case kInvigorate:
      heal(g, kInvigorateGain, kInvigorateLimit, foeHp);
      break;
    default:
      break;
  }
  return CastEnd::Done;
}

int attackSpellDamage(pc::Random& rng, int spell, int opponentDefense) {
  const AttackSpell& a = attackSpell(spell);
  int damage = 0;
  for (int i = 0; i < a.dice; ++i) damage += rng.pick(10) + 1;
  damage += rng.pick(10) + a.fixedSum;
  const int block = rng.pick(4 * opponentDefense) + 1;
  return std::max(a.minimum, damage - block);
}

std::string attackSpellLine(int spell, std::string_view opponentName) {
  const AttackSpell& a = attackSpell(spell);
  if (!a.namesFoe) return std::string(a.lineBefore);
  return std::string(a.lineBefore) + std::string(opponentName) + std::string(a.lineAfter);
}

}  // namespace game
