#include "game/title.h"

#include "console/numeric.h"
#include "game/screen.h"
#include "game/world.h"

namespace game {
namespace {

constexpr std::string_view kStockNames[5] = {"Harvin the Heavy", "Flan the Flatulent",
                                             "Vlad Ironfist", "Lonnie Steelbender",
                                             "Grimwald the Lost"};

bool isLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void startValues(GameState& s) {
  s.level = 1;
  s.gold = 0;
  s.health = 150;
  s.magic = 0;
  s.potions = 1;
  s.attack = 1;
  s.defense = 1;
  s.spellTaughtThisLevel = 0;
  s.spellLearned.fill(0);
  s.kills.fill(0);
  s.bladeKills = 0;
  s.magicKills = 0;
  s.damageDealt = 0;
  s.damageTaken = 0;
  s.goldFound = 0;
  s.potionsDrunk = 0;
  s.monsterDodges = 0;
  s.monsterAbsorbs = 0;
  s.heroDodges = 0;
  s.heroAbsorbs = 0;
  s.lairsDestroyed = 0;
  s.timesFled = 0;
}

}  // namespace

std::string enterHeroName(Game& g) {
  pc::Console& con = g.con;
  std::string name;
  for (;;) {
    std::string key = readKey(g);
    if (key.empty()) continue;
    if (name.empty()) key = pc::upper(key);
    if (key == kKeyEnter) return name;
    if (key.size() != 1) continue;  // an extended key
    const unsigned char c = static_cast<unsigned char>(key[0]);
    // Letters, and spaces after the first letter, up to 20 of them.
    if ((isLetter(c) || (c == ' ' && !name.empty())) && name.size() < 20) {
      name += key;
      con.locate(5, 4);
      con.printText(name + pc::chr(kCursorGlyph));
    } else if (key == kKeyBackspace && !name.empty()) {
      name.pop_back();
      con.locate(5, 4);
      con.printText(name + pc::chr(kCursorGlyph) + " ");
    }
  }
}

void createHero(Game& g) {
  pc::Console& con = g.con;
  GameState& s = g.state;

  // The tables are built into the program and the keys are constants, so
  // start-up begins with the screen.
  con.setMode(13);
  // The time of day is a real like every other, so it is held in single
  // precision before it seeds the generator; the double's upper bytes, which
  // the seed is made of, differ for about one time in twenty-five.
  const float timeOfDay = static_cast<float>(con.clock().secondsSinceMidnight());
  con.random().randomize(g.seed ? *g.seed : static_cast<double>(timeOfDay));

  con.clearWindow();
  con.locate(1, 1);
  con.printText("The Tarnhollow");
  con.setColor(kGrey);
  con.locate(2, 1);
  con.printText("A tale of numbers, lairs and hunger");
  con.setColor(kGreen);
  con.locate(4, 1);
  con.printText("What is your name, adventurer?");
  con.setColor(kLightRed);
  con.locate(5, 2);
  con.printText("> " + pc::chr(kCursorGlyph));

  std::string name = enterHeroName(g);
  if (name.empty()) name = std::string(kStockNames[g.rng().pick(5)]);
  name = pc::rtrim(name);
  s.heroName = name + std::string(kHeroNameLength - name.size(), ' ');

  layOutFirstWorld(g);
  startValues(s);
  generateWorld(g);
  drawMap(g);
  drawStatusLine(g);
  drawHero(g);
}

}  // namespace game
