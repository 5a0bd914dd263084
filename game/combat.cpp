#include "game/combat.h"

#include <algorithm>

#include "console/numeric.h"
#include "game/screen.h"
#include "game/spells.h"
#include "game/stats.h"
#include "game/tables.h"

namespace game {
namespace {

using pc::chr;
using pc::numberText;

constexpr int kOpponentGlyph = 234;

void add(int16_t& field, int amount) {
  field = pc::wrap16(field + amount);
}

std::string padName(std::string_view name) {
  std::string padded(name.substr(0, 10));
  padded.resize(10, ' ');
  return padded;
}

void printAt(Game& g, int row, int col, std::string_view text) {
  g.con.locate(row, col);
  g.con.printText(text);
}

[[noreturn]] void heroDies(Game& g) {
  pc::Console& con = g.con;
  clearMessageRow(g);
  con.setColor(12);
  con.printText("Looks like your luck ran out...");
  con.setColor(15);
  con.locate(10, 15);
  con.printLine(pc::space(12));
  con.locate(11, 15);
  con.printLine(" GAME  OVER ");
  con.locate(12, 15);
  con.printLine(pc::space(12));
  waitForSpace(g);
  showFinalStats(g);
}

enum class Blow { Dodged, Absorbed, Hit };

Blow judge(int diff) {
  if (diff < -5) return Blow::Dodged;
  if (diff < 1) return Blow::Absorbed;
  return Blow::Hit;
}

void victory(Game& g, const Opponent& o, const std::string& name, bool byMagic) {
  GameState& s = g.state;
  pc::Console& con = g.con;
  clearMessageRow(g);
  con.setColor(15);
  con.printText("The " + name + (byMagic ? " howls as it dies." : " falls over dead."));
  con.setColor(4);
  printAt(g, o.y + 1, o.x + 1, "*");
  waitForSpace(g);
  clearMessageRow(g);
  con.setColor(14);
  con.printText("You find" + numberText(o.gold) + " gold on the corpse.. gross.");
  waitForSpace(g);
  drawCell(g, o.x, o.y);
  // Gold from corpses is not capped; only caches are.
  add(s.gold, o.gold);
  s.goldFound += o.gold;
  add(byMagic ? s.magicKills : s.bladeKills, 1);
  add(s.kills[o.kind], 1);
}

}  // namespace

int capBlow(int diff, int skill) {
  const int cap = 2 * skill + 15;
  while (diff > cap) diff -= 4;
  return diff;
}

int escapeChance(int opponentLevel, int heroLevel) {
  if (opponentLevel <= heroLevel - 2) return 35;
  if (opponentLevel == heroLevel - 1) return 25;
  return 15;
}

void heroStrikes(Game& g, Opponent& o) {
  const std::string name = pc::rtrim(o.name);
  GameState& s = g.state;
  clearMessageRow(g);
  g.con.setColor(15);
  const int hit = g.rng().pick(10 * s.attack) + 1;
  const int block = g.rng().pick(8 * o.defense) + 1;
  const int diff = capBlow(hit - block, s.attack);
  switch (judge(diff)) {
    case Blow::Dodged: {
      add(s.monsterDodges, 1);
      const int line = g.rng().pick(3) + 1;
      if (line == 1) g.con.printText("You swing a wild one.");
      if (line == 2) g.con.printText("Were you trying to hit the " + name + "?");
      if (line == 3) g.con.printText("The " + name + " jumps out of the way.");
      break;
    }
    case Blow::Absorbed: {
      add(s.monsterAbsorbs, 1);
      const int line = g.rng().pick(3) + 1;
      if (line == 1) g.con.printText("The " + name + " absorbs your blow.");
      if (line == 2) g.con.printText("Your swing glances of the " + name + ".");
      if (line == 3) g.con.printText("You hit for 0 damage.. pretty tough, eh?");
      break;
    }
    case Blow::Hit:
      g.con.printText("You connect for" + numberText(diff) + " damage!");
      break;
  }
  waitForSpace(g);
  if (diff > 0) {
    o.hp = std::max(0, o.hp - diff);
    s.damageDealt += diff;
  }
  drawCombatStatusLine(g, o.hp);
}

Opponent makeOpponent(Game& g, int t) {
  const GameState& s = g.state;
  pc::Random& rng = g.rng();
  Opponent o;
  if (t > 0) {
    // The clamp only matters for a level below 1, which play never makes.
    o.kind = std::clamp(rng.pick(std::min(s.level + 2, 20)) + 1, 1, 20);
    o.name = padName(monsterNames(o.kind));
    o.x = s.monsters[t].x;
    o.y = s.monsters[t].y;
    int level = 0;
    do {
      level = rng.pick(s.level) + 1;
    } while (level < s.level - 2);
    o.level = level;
    o.hp = rng.pick(5 * level) + 3 * level + 10;
    const int base = std::max(1, level - 2);
    o.attack = rng.pick(level + 1 - base) + base;
    o.defense = rng.pick(level + 1 - base) + base;
    o.gold = rng.pick(3 * (level / 2)) + 2 + level;
  } else if (t == kChampion) {
    o.kind = kChampionKind;
    o.name = padName("Champion");
    o.x = s.heroX - 1;
    o.y = s.heroY;
    o.level = s.level;
    o.hp = rng.pick(20 * s.level - 10) + 10 * s.level + 10;
    o.attack = s.attack;
    o.defense = s.defense;
    o.gold = 0;
  } else {
    o.kind = kLairBeastKind;
    o.name = padName("Lair Beast");
    o.x = s.heroX;
    o.y = s.heroY;
    o.level = s.level + 1;
    o.hp = rng.pick(10 * o.level - 5) + 10 * o.level + 5;
    o.attack = s.level + 1;
    o.defense = s.attack;
    o.gold = rng.pick(3 * o.level + 1) + 4;
  }
  return o;
}

void monsterStrikes(Game& g, int oppAttack, std::string_view oppName) {
  GameState& s = g.state;
  pc::Console& con = g.con;
  const std::string name(oppName);
  clearMessageRow(g);
  con.setColor(3);
  const int hit = g.rng().pick(8 * oppAttack) - 3;
  const int block = g.rng().pick(10 * s.defense) + 1;
  const int dmg = capBlow(hit - block, oppAttack);
  switch (judge(dmg)) {
    case Blow::Dodged: {
      add(s.heroDodges, 1);
      const int line = g.rng().pick(3) + 1;
      if (line == 1) con.printText("You deftly dodge the " + name + "'s blow.");
      if (line == 2) con.printText("The " + name + " takes a swing and a miss.");
      if (line == 3) con.printText("You skip out of the " + name + "'s reach.");
      break;
    }
    case Blow::Absorbed: {
      add(s.heroAbsorbs, 1);
      const int line = g.rng().pick(3) + 1;
      if (line == 1) con.printText("You block the " + name + "'s hit.");
      if (line == 2) con.printText("You parry the " + name + "'s blow.");
      if (line == 3) con.printText("The " + name + " hits you harmlessly.");
      break;
    }
    case Blow::Hit:
      con.printText("The " + name + " connects for" + numberText(dmg) + " damage!");
      break;
  }
  waitForSpace(g);
  if (dmg > 0) {
    s.health = static_cast<int16_t>(std::max(0, s.health - dmg));
    s.damageTaken += dmg;
  }
}

std::string combatStatusText(const GameState& s, int oppHp) {
  auto n = [](int v) { return pc::bareNumberText(v); };
  const std::string gold = " $" + n(s.gold);
  const std::string level = " Lvl:" + n(s.level);
  auto build = [&](bool withGold, bool withLevel) {
    return chr(3) + n(s.health) + (withGold ? gold : "") + " " + chr(21) + n(s.magic) + " " +
           chr(235) + n(s.potions) + " A:" + n(s.attack) + " D:" + n(s.defense) +
           (withLevel ? level : "") + " Mon:" + n(oppHp);
  };
  std::string text = build(true, true);
  if (text.size() > 38) text = build(false, true);
  if (text.size() > 38) text = build(false, false);
  return text;
}

void drawCombatStatusLine(Game& g, int oppHp) {
  pc::Console& con = g.con;
  const std::string text = combatStatusText(g.state, oppHp);
  clearRow(g, kStatusRow);
  con.setColor(8);
  con.printText("[");
  con.setColor(15);
  // Nothing in play makes the line longer than the row; cut it rather than
  // let it run onto the message line.
  con.printText(pc::left(text, 38));
  con.setColor(8);
  con.printText("]");
  con.setColor(7);
}

void fight(Game& g, int t) {
  GameState& s = g.state;
  pc::Console& con = g.con;
  Opponent o = makeOpponent(g, t);
  const std::string name = pc::rtrim(o.name);

  clearMessageRow(g);
  con.setColor(3);
  con.printText("A level" + numberText(o.level) + " " + name + " approaches..");
  waitForSpace(g);
  con.setColor(12);
  printAt(g, o.y + 1, o.x + 1, chr(kOpponentGlyph));
  drawCombatStatusLine(g, o.hp);

  auto opponentTurn = [&] {
    monsterStrikes(g, o.attack, name);
    drawCombatStatusLine(g, o.hp);
    if (s.health <= 0) heroDies(g);
  };

  if (g.rng().pick(100) + 1 < 50) opponentTurn();

  bool autoAttack = false;
  for (;;) {
    std::string key = "A";
    if (!autoAttack) {
      clearMessageRow(g);
      con.setColor(12);
      con.printText("(A)ttack  (S)pell  (P)otion  (R)un");
      key = readKeyUpper(g);
    }
    bool theirTurn = false;
    if (key == "A") {
      heroStrikes(g, o);
      if (o.hp == 0) {
        victory(g, o, name, false);
        return;
      }
      theirTurn = true;
    } else if (key == "S") {
      const int r = chooseSpell(g, 3);
      clearMessageRow(g);
      con.setColor(15);
      if (r >= 1 && r <= 6) {
        castSpell(g, r, o.hp);
        clearMessageRow(g);
        con.setColor(15);
      } else if (r >= 7) {
        const SpellInfo& spell = spellTable(r);
        if (spell.magicCost > s.magic) {
          sayNotEnoughMagic(g);
        } else {
          add(s.magic, -spell.magicCost);
          const int damage = attackSpellDamage(g.rng(), r, o.defense);
          con.printText(attackSpellLine(r, name));
          waitForSpace(g);
          o.hp = std::max(0, o.hp - damage);
          s.damageDealt += damage;
          drawCombatStatusLine(g, o.hp);
          if (o.hp == 0) {
            victory(g, o, name, true);
            return;
          }
        }
      }
      theirTurn = true;
    } else if (key == "P") {
      if (s.potions > 0) {
        add(s.potions, -1);
        s.health = static_cast<int16_t>(std::min(250, s.health + 20));
        add(s.potionsDrunk, 1);
        drawCombatStatusLine(g, o.hp);
        clearMessageRow(g);
        con.setColor(15);
        con.printText("You down a potion for a quick boost.");
        waitForSpace(g);
        theirTurn = true;
      }
    } else if (key == "R") {
      if (t > 0) {
        const int chance = escapeChance(o.level, s.level);
        const int r = g.rng().pick(100) + 1;
        clearMessageRow(g);
        con.setColor(15);
        if (r > chance) {
          con.printText("Your escape route is blocked!");
          waitForSpace(g);
          theirTurn = true;
        } else {
          con.printText("You're able to lose the " + name + ".");
          waitForSpace(g);
          add(s.timesFled, 1);
          drawCell(g, o.x, o.y);
          clearMessageRow(g);
          return;
        }
      }
    } else if (key == "U") {
      autoAttack = true;
    }
    if (theirTurn) opponentTurn();
  }
}

}  // namespace game
