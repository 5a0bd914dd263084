/*
 * Turns the hero's state into an eighteen-line record, printed in colour or returned as plain
 * text. statsParts is the one source of the wording; statsLines joins its parts, while showStats
 * prints them one by one and takes each line's colour from kLineColours by the same index.
 * showFinalStats puts a heading above that record, waits for a key and ends the program.
 */
#include "game/stats.h"

#include "console/numeric.h"
#include "game/screen.h"

namespace game {
namespace {

std::string n(double v) {
  return pc::bareNumberText(v);
}

// The colour of each of the 18 lines (0: an empty line).
constexpr int kLineColours[18] = {kGreen, 0, kWhite, kWhite, kWhite, kWhite, 0,     kCyan, kCyan,
                                  kCyan,  0, kGrey,  kGrey,  kGrey,  kGrey,  kGrey, kGrey, kGrey};

}  // namespace

// Row i here takes colour i of kLineColours, so a line added, removed or moved here needs the same
// change there; rows 1, 6 and 10 are the blank ones.
std::vector<std::vector<std::string>> statsParts(const GameState& s) {
  return {
      {pc::rtrim(s.heroName), "  Level:", n(s.level)},
      {},
      {"Attack: ", n(s.attack), "  Defense: ", n(s.defense)},
      {"Gold: ", n(s.gold), "  Magic: ", n(s.magic), "  Potions: ", n(s.potions)},
      {"Total gold found: ", n(s.goldFound)},
      {"Total potions drunk: ", n(s.potionsDrunk)},
      {},
      {n(s.bladeKills), " monsters have fell to your blade."},
      {n(s.magicKills), " monsters have died by your magic."},
      {"You have won", pc::numberText(s.kills[21]), " duels."},
      {},
      {"Lairs destroyed: ", n(s.lairsDestroyed), "  Times fled: ", n(s.timesFled)},
      {"Total damage dealt: ", n(s.damageDealt)},
      {"Total damage received: ", n(s.damageTaken)},
      {"Attacks dodged by you: ", n(s.heroDodges)},
      {"Attacks dodged by monsters: ", n(s.monsterDodges)},
      {"Attacks absorbed by you: ", n(s.heroAbsorbs)},
      {"Attacks absorbed by monsters: ", n(s.monsterAbsorbs)},
  };
}

std::vector<std::string> statsLines(const GameState& s) {
  std::vector<std::string> lines;
  for (const std::vector<std::string>& parts : statsParts(s)) {
    std::string line;
    for (const std::string& part : parts) line += part;
    lines.push_back(line);
  }
  return lines;
}

void showStats(Game& g) {
  pc::Console& con = g.con;
  const std::vector<std::vector<std::string>> lines = statsParts(g.state);
  for (size_t i = 0; i < lines.size(); ++i) {
    // The name is green; from the level on the first line is red.
    if (kLineColours[i] != 0) con.setColor(kLineColours[i]);
    for (size_t p = 0; p < lines[i].size(); ++p) {
      // The colour set here also covers part 2, the level's number, as nothing changes it again on
      // this line.
      if (i == 0 && p == 1) con.setColor(kLightRed);
      con.printText(lines[i][p]);
    }
    // A line with no parts still reaches this call, which makes the blank rows.
    con.printLine();
  }
  con.setColor(kGrey);
}

void showFinalStats(Game& g) {
  pc::Console& con = g.con;
  con.clearWindow();
  con.setColor(kWhite);
  con.printLine("Thanks for playing!  Final stats:");
  con.printLine();
  showStats(g);
  con.waitKey();
  con.endProgram();
}

}  // namespace game
