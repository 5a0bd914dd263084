/*
 * Runs a visit to one of the four town buildings, from its heading to the return of the normal
 * status line. visitBuilding derives the building from the hero's tile, draws the screen rows,
 * then reads keys and passes each to the matching action until the hero leaves. The actions change
 * GameState in place, talk to the player on the message row and put the menu back before the next
 * key is read. Prices are worked out from the state at the moment of purchase or taken from
 * constants and the spell table.
 */
#include "game/town.h"

#include <algorithm>
#include <string>

#include "console/numeric.h"
#include "game/combat.h"
#include "game/screen.h"
#include "game/spells.h"
#include "game/stats.h"
#include "game/tables.h"
#include "game/world.h"

namespace game {
namespace {

// The values are tile codes minus TILE_TOWN, so the camp is 17 - 15 = 2; visitBuilding relies on
// this match.
enum Building { kInn = 1, kCamp = 2, kApothecary = 3, kElder = 4 };

// The price of every ware at the apothecary, and the most one can carry.
constexpr int kMagicPrice = 5;
constexpr int kPotionPrice = 5;
constexpr int kMostCarried = 99;

// The lengths, closing blank included, fix the columns passed to showGoldAt: 12 characters put the
// inn's gold at column 13, 18 the camp's at 19 and 15 the apothecary's at 16.
const char* buildingName(int b) {
  switch (b) {
    case kInn:
      return "Ye Olde Inn ";
    case kCamp:
      return "Campe of Training ";
    case kApothecary:
      return "Yon Apothecary ";
    default:
      return "Thine Elder's Hut  ";
  }
}

void add(int16_t& field, int amount) {
  field = pc::wrap16(field + amount);
}

// Colour 15 is the building's colour for the whole visit.
void show(Game& g, std::string_view text) {
  g.con.setColor(kWhite);
  showMessage(g, text);
}

void showAndAcknowledge(Game& g, std::string_view text) {
  show(g, text);
  waitForSpace(g);
}

// The hero's gold as the status row shows it: "$" and the number.
std::string goldText(const Game& g) {
  std::string text(1, '$');
  text += pc::bareNumberText(g.state.gold);
  return text;
}

void showGoldAt(Game& g, int col) {
  g.con.locate(kStatusRow, col);
  g.con.setColor(kLightRed);
  // The two blanks wipe digits left over when the amount gets shorter, as from $100 to $95.
  g.con.printText(goldText(g) + "  ");
  g.con.setColor(kWhite);
}

void drawHeading(Game& g, int b) {
  clearRow(g, kStatusRow);
  g.con.setColor(kGreen);
  g.con.printText(buildingName(b));
  if (b != kElder) {
    g.con.setColor(kLightRed);
    g.con.printText(goldText(g));
  }
}

void showMenu(Game& g, int b) {
  pc::Console& con = g.con;
  con.setColor(kWhite);
  clearMessageRow(g);
  switch (b) {
    case kInn:
      con.printText("(B)uy Food");
      con.setColor(kDarkGrey);
      con.printText("  (G)ossip");
      con.setColor(kWhite);
      con.printText("  (L)eave");
      break;
    case kCamp:
      con.printText("Train: (A)ttack/(D)efense  (L)eave");
      break;
    case kApothecary:
      con.printText("Buy: (M)agic/(S)pell/(P)otion  (L)eave");
      break;
    default:
      con.setColor(kDarkGrey);
      con.printText("(Q)uest");
      con.setColor(kWhite);
      con.printText("  (R)etire  (L)eave");
      break;
  }
}

// B at the inn; returns false when the hero is thrown out.
bool buyFood(Game& g) {
  GameState& s = g.state;
  if (s.gold < 1) {
    showAndAcknowledge(g, "No gold?  No food.  Leave ya braggart!");
    clearMessageRow(g);
    return false;
  }
  if (s.health == kFullHealth) {
    showAndAcknowledge(g, "Umph.. too full to eat any more. *burp*");
    showMenu(g, kInn);
    return true;
  }
  const int food = g.rng().pick(12) + 1;
  show(g, "Mmm, that " + std::string(foodNames(food)) + " hits the spot!");
  add(s.gold, -1);
  // A meal adds 5 but stops at kFullHealth: 248 becomes 250, not 253.
  s.health = static_cast<int16_t>(std::min(kFullHealth, s.health + 5));
  waitForSpace(g);
  showMenu(g, kInn);
  showGoldAt(g, 13);
  return true;
}

// Gold is tested first, then the skill against the level. At level 3 a skill of 4 is refused, 2 is
// raised for gold alone, and 3 takes the last branch and a duel.
void train(Game& g, bool attack) {
  GameState& s = g.state;
  int16_t& skill = attack ? s.attack : s.defense;
  const int price = attack ? attackTrainingPrice(s) : defenseTrainingPrice(s);
  if (price > s.gold) {
    showAndAcknowledge(g, "You expect to train for free?");
    showMenu(g, kCamp);
  } else if (s.level + 1 <= skill) {
    showAndAcknowledge(g, "We've got nothing new to teach you yet.");
    showMenu(g, kCamp);
  } else if (s.level > skill) {
    showAndAcknowledge(g, attack ? "Ok, try this move next time you fight."
                                 : "Try this block when you're attacked.");
    add(s.gold, -price);
    add(skill, 1);
    showGoldAt(g, 19);
    showMenu(g, kCamp);
  } else {
    // The step from the hero's level to the next needs a won duel.
    show(g, "In order to train, you must win a duel.");
    g.con.setColor(kCyan);
    g.con.locate(s.heroY + 1, s.heroX);
    g.con.printText(pc::chr(kMonsterGlyph));
    waitForSpace(g);
    // The price is paid before the duel, and the skill rises only after fight returns.
    add(s.gold, -price);
    fight(g, kChampion);
    add(skill, 1);
    drawStatusLine(g);
    showAndAcknowledge(g, "Well, that seems like training enough!");
    drawHeading(g, kCamp);
    showMenu(g, kCamp);
  }
}

void buyMagic(Game& g) {
  GameState& s = g.state;
  if (s.gold < kMagicPrice) {
    showAndAcknowledge(g, "Can't pay?  Sorry kid, magic ain't free.");
    showMenu(g, kApothecary);
  } else if (s.magic == kMostCarried) {
    showAndAcknowledge(g, "Looks like you've had enough for now..");
    showMenu(g, kApothecary);
  } else {
    showAndAcknowledge(g, "Hold still, I gotta zap ya.. *pop*");
    add(s.gold, -kMagicPrice);
    add(s.magic, 1);
    showMenu(g, kApothecary);
    showGoldAt(g, 16);
  }
}

void buyPotion(Game& g) {
  GameState& s = g.state;
  if (s.gold < kPotionPrice) {
    showAndAcknowledge(g, "What, trying to put me out of business?");
    showMenu(g, kApothecary);
  } else if (s.potions == kMostCarried) {
    showAndAcknowledge(g, "You've got plenty, methinks.");
    showMenu(g, kApothecary);
  } else {
    showAndAcknowledge(g, "Remember.. you didn't get this from me..");
    add(s.gold, -kPotionPrice);
    add(s.potions, 1);
    showMenu(g, kApothecary);
    showGoldAt(g, 16);
  }
}

void buySpell(Game& g) {
  GameState& s = g.state;
  // One lesson sets this flag, and while it is 1 the spell menu does not open.
  if (s.spellTaughtThisLevel == 1) {
    showAndAcknowledge(g, "Not now.. I need to rest my brain.");
    showMenu(g, kApothecary);
    return;
  }
  const int spell = chooseSpell(g, kMenuApothecary);
  if (spell == 0) {
    showMenu(g, kApothecary);
    return;
  }
  const SpellInfo& info = spellTable(spell);
  // The level is tested before the price and the price before the known flag, so a known spell the
  // hero can't afford gets the answer about money. At level 2 with 60 gold, Fireball fails on its
  // level of 3 and Town Gate on its price of 100.
  if (info.minLevel > s.level) {
    // Written over the spell menu's line.
    g.con.setColor(kWhite);
    g.con.locate(kMessageRow, 1);
    g.con.printText("Sorry, you're not ready for that one.");
    waitForSpace(g);
  } else if (info.price > s.gold) {
    showAndAcknowledge(g, "You expect me to teach you for peanuts?");
  } else if (s.spellLearned[spell] == 1) {
    showAndAcknowledge(g, "I've already taught you that, dolt.");
  } else {
    showAndAcknowledge(g, "Ok, that spell works like this..");
    add(s.gold, -info.price);
    s.spellLearned[spell] = 1;
    s.spellTaughtThisLevel = 1;
    showMenu(g, kApothecary);
    showGoldAt(g, 16);
    return;
  }
  showMenu(g, kApothecary);
}

void retire(Game& g) {
  show(g, "Are you sure?  We'll be helpless! (Y/N)");
  // Keys typed ahead are dropped so that an old Y can't confirm the retirement.
  g.con.discardKeys();
  std::string key;
  do {
    g.con.waitKey();
    key = pc::upper(g.con.pollKey());
  } while (key != "Y" && key != "N");
  if (key == "N") {
    showMenu(g, kElder);
    return;
  }
  show(g, "There goes another good one...");
  drawGameOver(g);
  waitForSpace(g);
  showFinalStats(g);
}

// The elder greets the hero; a cleared world earns the next level.
void elderArrival(Game& g) {
  GameState& s = g.state;
  if (s.lairsLeft == 0) {
    showAndAcknowledge(g, "Thanks! If only the peace could last..");
    // The level must rise before generateWorld, as the world's list lengths follow it: level 2 has
    // 3 * 2 + 20 = 26 monsters, level 1 had 23.
    add(s.level, 1);
    generateWorld(g);
    drawMap(g);
    drawHero(g);
  } else {
    show(g, "Stop by when you destroy all the lairs.");
  }
  // After a cleared world this is the second Space: the first brings up the new map, this one the
  // menu.
  waitForSpace(g);
  showMenu(g, kElder);
}

}  // namespace

// The price grows with both the level and the skill as it stands before training: at level 3 with
// attack 2 it is 4 * 2 + 25 = 33.
int attackTrainingPrice(const GameState& s) {
  return (s.level + 1) * s.attack + 25;
}

int defenseTrainingPrice(const GameState& s) {
  return (s.level + 1) * s.defense + 20;
}

void visitBuilding(Game& g) {
  GameState& s = g.state;
  // Read once, so the visit stays with the elder even after elderArrival has replaced the map.
  const int b = s.heroTile() - TILE_TOWN;
  // Plain town ground gives 0 and open land a negative number, so neither starts a visit.
  if (b < kInn || b > kElder) return;

  clearRow(g, kMessageRow);
  drawHeading(g, b);
  if (b == kElder) {
    elderArrival(g);
  } else {
    showMenu(g, b);
  }

  for (;;) {
    const std::string key = readKeyUpper(g);
    if (key == "L") break;
    if (b == kInn && key == "B") {
      if (!buyFood(g)) break;
    } else if (b == kCamp && (key == "A" || key == "D")) {
      train(g, key == "A");
    } else if (b == kApothecary && key == "M") {
      buyMagic(g);
    } else if (b == kApothecary && key == "S") {
      buySpell(g);
    } else if (b == kApothecary && key == "P") {
      buyPotion(g);
    } else if (b == kElder && key == "R") {
      retire(g);
    }
  }

  clearRow(g, kStatusRow);
  clearRow(g, kMessageRow);
  drawStatusLine(g);
}

}  // namespace game
