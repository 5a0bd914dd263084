/*
 * Runs a fight in rounds. fight() builds an opponent from the game state, lets it perhaps strike
 * first, then turns each key into an action whose After value decides whether the opponent
 * answers. Both sides strike by the same scheme: a hit roll minus a block roll, limited by capBlow
 * and sorted by judge. The opponent lives only as long as the fight, while the hero's health,
 * magic and counters change directly in g.state. All rolls come from g.rng(), so adding, removing
 * or reordering one changes the rolls after it.
 */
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

// A potion gives this much health, but never more than full health.
constexpr int kPotionHealth = 20;

void add(int16_t& field, int amount) {
  // The sum is passed through wrap16, not held at a limit; a caller that needs a ceiling, as
  // potionAction does for health, applies its own.
  field = pc::wrap16(field + amount);
}

// The result is exactly ten characters: longer names are cut, shorter ones filled with blanks.
// Text shown to the player uses the name after rtrim.
std::string padName(std::string_view name) {
  std::string padded(name.substr(0, 10));
  padded.resize(10, ' ');
  return padded;
}

void printAt(Game& g, int row, int col, std::string_view text) {
  g.con.locate(row, col);
  g.con.printText(text);
}

// The attribute relies on showFinalStats not coming back; opponentTurn has no path for a hero who
// is dead and still playing.
[[noreturn]] void heroDies(Game& g) {
  pc::Console& con = g.con;
  clearMessageRow(g);
  con.setColor(kLightRed);
  con.printText("Looks like your luck ran out...");
  con.setColor(kWhite);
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

// Expects the difference after capBlow: -6 is dodged, -5 to 0 absorbed, 1 or more a hit. Hit
// therefore matches the diff > 0 and dmg > 0 tests that apply the damage.
Blow judge(int diff) {
  if (diff < -5) return Blow::Dodged;
  if (diff < 1) return Blow::Absorbed;
  return Blow::Hit;
}

void victory(Game& g, const Opponent& o, const std::string& name, bool byMagic) {
  GameState& s = g.state;
  pc::Console& con = g.con;
  clearMessageRow(g);
  con.setColor(kWhite);
  con.printText("The " + name + (byMagic ? " howls as it dies." : " falls over dead."));
  con.setColor(kRed);
  // Map cells count from 0 and screen positions from 1, and the row goes first, so y comes before
  // x.
  printAt(g, o.y + 1, o.x + 1, "*");
  waitForSpace(g);
  clearMessageRow(g);
  con.setColor(kYellow);
  con.printText("You find" + numberText(o.gold) + " gold on the corpse.. gross.");
  waitForSpace(g);
  // Redrawing the cell wipes the star, so it waits until both messages have been read.
  drawCell(g, o.x, o.y);
  // Gold from corpses is not capped; only caches are.
  add(s.gold, o.gold);
  s.goldFound += o.gold;
  add(byMagic ? s.magicKills : s.bladeKills, 1);
  // The kind is the index here, so makeOpponent must set it for every sort of opponent.
  add(s.kills[o.kind], 1);
}

// One fight in progress: the opponent and the flag that turns every round
// into an attack.
struct Fight {
  Game& g;
  int t;  // as fight() was called: a roaming monster's index, kChampion or kLairBeast
  Opponent o;
  std::string name;  // the opponent's name without its blanks
  bool autoAttack = false;
};

// What an action of the hero leads to.
enum class After {
  Nothing,    // the prompt again; the opponent does not act
  TheirTurn,  // the opponent strikes back
  Over,       // the opponent died or the hero got away
};

// monsterStrikes only lowers the health; the check for death is here, after the status line has
// shown the final value.
void opponentTurn(Fight& f) {
  monsterStrikes(f.g, f.o.attack, f.name);
  drawCombatStatusLine(f.g, f.o.hp);
  if (f.g.state.health <= 0) heroDies(f.g);
}

// The opponent steps onto its cell and may strike before the first prompt.
void open(Fight& f) {
  Game& g = f.g;
  clearMessageRow(g);
  g.con.setColor(kCyan);
  g.con.printText("A level" + numberText(f.o.level) + " " + f.name + " approaches..");
  waitForSpace(g);
  g.con.setColor(kLightRed);
  printAt(g, f.o.y + 1, f.o.x + 1, chr(kMonsterGlyph));
  drawCombatStatusLine(g, f.o.hp);
  // The roll is 1 to 100 and 1 to 49 pass, so the opponent strikes first 49 times in 100.
  if (g.rng().pick(100) + 1 < 50) opponentTurn(f);
}

std::string askForAction(Game& g) {
  clearMessageRow(g);
  g.con.setColor(kLightRed);
  g.con.printText("(A)ttack  (S)pell  (P)otion  (R)un");
  return readKeyUpper(g);
}

After attackAction(Fight& f) {
  heroStrikes(f.g, f.o);
  if (f.o.hp > 0) return After::TheirTurn;
  victory(f.g, f.o, f.name, false);
  return After::Over;
}

// The attack spells are paid and worked out here; the healing spells are
// cast as on the map. Having no combat spell loses the round all the same.
After spellAction(Fight& f) {
  Game& g = f.g;
  GameState& s = g.state;
  const Spell r = chooseSpell(g, kMenuFight);
  clearMessageRow(g);
  g.con.setColor(kWhite);
  if (r == kNoSpell) return After::TheirTurn;
  // This relies on the healing spells being numbered below the attack spells. The round is spent
  // whatever castSpell does.
  if (r < kFirstAttackSpell) {
    castSpell(g, r, f.o.hp);
    clearMessageRow(g);
    g.con.setColor(kWhite);
    return After::TheirTurn;
  }
  const SpellInfo& spell = spellTable(r);
  // A cost equal to the remaining magic is allowed and leaves 0. Too little magic costs the round
  // but no magic.
  if (spell.magicCost > s.magic) {
    sayNotEnoughMagic(g);
    return After::TheirTurn;
  }
  add(s.magic, -spell.magicCost);
  const int damage = attackSpellDamage(g.rng(), r, f.o.defense);
  g.con.printText(attackSpellLine(r, f.name));
  waitForSpace(g);
  // Health stops at 0 but the statistics count the whole blow: 12 damage against 5 health adds 12
  // to damageDealt.
  f.o.hp = std::max(0, f.o.hp - damage);
  s.damageDealt += damage;
  drawCombatStatusLine(g, f.o.hp);
  if (f.o.hp > 0) return After::TheirTurn;
  victory(g, f.o, f.name, true);
  return After::Over;
}

After potionAction(Fight& f) {
  Game& g = f.g;
  GameState& s = g.state;
  // Asking without a potion costs no round, unlike a spell that cannot be paid for.
  if (s.potions <= 0) return After::Nothing;
  add(s.potions, -1);
  // A potion is used up even when full health cuts its effect short.
  s.health = static_cast<int16_t>(std::min(kFullHealth, s.health + kPotionHealth));
  add(s.potionsDrunk, 1);
  drawCombatStatusLine(g, f.o.hp);
  clearMessageRow(g);
  g.con.setColor(kWhite);
  g.con.printText("You down a potion for a quick boost.");
  waitForSpace(g);
  return After::TheirTurn;
}

// Only a roaming monster can be run from.
After runAction(Fight& f) {
  Game& g = f.g;
  GameState& s = g.state;
  if (f.t <= 0) return After::Nothing;
  const int chance = escapeChance(f.o.level, s.level);
  const int r = g.rng().pick(100) + 1;
  clearMessageRow(g);
  g.con.setColor(kWhite);
  // With a chance of 35 the rolls 1 to 35 escape and 36 to 100 are blocked, so the chance is a
  // percentage.
  if (r > chance) {
    g.con.printText("Your escape route is blocked!");
    waitForSpace(g);
    return After::TheirTurn;
  }
  g.con.printText("You're able to lose the " + f.name + ".");
  waitForSpace(g);
  add(s.timesFled, 1);
  // Puts the map back where open() drew the monster. The entry in s.monsters is not touched here.
  drawCell(g, f.o.x, f.o.y);
  clearMessageRow(g);
  return After::Over;
}

}  // namespace

// Takes off steps of 4 instead of cutting to the cap, so a reduced blow ends between cap - 3 and
// cap. With skill 1 the cap is 17 and 30 goes 26, 22, 18, 14. Smaller and negative values pass
// unchanged.
int capBlow(int diff, int skill) {
  const int cap = 2 * skill + 15;
  while (diff > cap) diff -= 4;
  return diff;
}

// For a hero of level 5, opponents up to level 3 give 35, level 4 gives 25, and level 5 or more
// gives 15.
int escapeChance(int opponentLevel, int heroLevel) {
  if (opponentLevel <= heroLevel - 2) return 35;
  if (opponentLevel == heroLevel - 1) return 25;
  return 15;
}

void heroStrikes(Game& g, Opponent& o) {
  const std::string name = pc::rtrim(o.name);
  GameState& s = g.state;
  clearMessageRow(g);
  g.con.setColor(kWhite);
  // Attack 3 against defense 2 rolls 1 to 30 minus 1 to 16, so -15 to 29; the cap of 21 then
  // brings 29 down to 21.
  const int hit = g.rng().pick(10 * s.attack) + 1;
  const int block = g.rng().pick(8 * o.defense) + 1;
  const int diff = capBlow(hit - block, s.attack);
  switch (judge(diff)) {
    case Blow::Dodged: {
      add(s.monsterDodges, 1);
      // Picking the wording uses the game's generator too, so a miss takes one roll more than a
      // hit.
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
  // A positive t is an index into s.monsters, which gives only the position; the rest is rolled. A
  // hero of level 1 meets kinds 1 to 3, and from level 18 on all 20 can appear.
  if (t > 0) {
    // The clamp only matters for a level below 1, which play never makes.
    o.kind = std::clamp(rng.pick(std::min(s.level + 2, 20)) + 1, 1, 20);
    o.name = padName(monsterNames(o.kind));
    o.x = s.monsters[t].x;
    o.y = s.monsters[t].y;
    int level = 0;
    // Rolls again until the level is at most 2 below the hero's: at level 6 only 4, 5 and 6 are
    // kept, equally likely.
    do {
      level = rng.pick(s.level) + 1;
    } while (level < s.level - 2);
    o.level = level;
    o.hp = rng.pick(5 * level) + 3 * level + 10;
    // Attack and defense are rolled separately between base and level, so level 4 gives 2 to 4.
    // The floor of 1 keeps low levels from getting 0 or less.
    const int base = std::max(1, level - 2);
    o.attack = rng.pick(level + 1 - base) + base;
    o.defense = rng.pick(level + 1 - base) + base;
    o.gold = rng.pick(3 * (level / 2)) + 2 + level;
  } else if (t == kChampion) {
    o.kind = kChampionKind;
    o.name = padName("Champion");
    // The Champion stands one cell left of the hero and copies the hero's level, attack and
    // defense, so only its health is rolled: 40 to 89 at level 3.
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
    // The beast shares the hero's cell. Its defense comes from the hero's attack, so a stronger
    // hero meets a tougher beast.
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
  con.setColor(kCyan);
  // The monster's roll starts at -3, not 1, which favours the hero: attack 2 gives -3 to 12,
  // against a block of 1 to 10 per point of defense.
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

// Returns only when the opponent is dead or the hero has escaped; a hero's death leaves through
// heroDies instead.
void fight(Game& g, int t) {
  Fight f{g, t, makeOpponent(g, t), ""};
  f.name = pc::rtrim(f.o.name);
  open(f);
  for (;;) {
    const std::string key = f.autoAttack ? "A" : askForAction(g);
    // Unknown keys, and U itself, keep this value and so cost no round.
    After after = After::Nothing;
    if (key == "A") {
      after = attackAction(f);
    } else if (key == "S") {
      after = spellAction(f);
    } else if (key == "P") {
      after = potionAction(f);
    } else if (key == "R") {
      after = runAction(f);
    } else if (key == "U") {
      // Every round from now on is an attack, without the prompt.
      f.autoAttack = true;
    }
    // Tested first, so an opponent that has just died cannot strike back.
    if (after == After::Over) return;
    if (after == After::TheirTurn) opponentTurn(f);
  }
}

}  // namespace game
