#include "game/screen.h"

#include "console/numeric.h"

namespace game {

using pc::chr;

void drawCell(Game& g, int x, int y) {
  pc::Console& con = g.con;
  const int16_t code = g.state.tile(x, y);
  con.locate(y + 1, x + 1);
  if (code <= TILE_EMPTY) {
    // Used-up cells and torched lairs are blank; the colour is left alone.
    con.printText(" ");
  } else if (code < TILE_LAIR) {
    con.setColor(kGrey);
    con.printText(chr('0' + code));
  } else if (code == TILE_LAIR) {
    con.setColor(kLightRed);
    con.printText(chr(239));
    con.setColor(kCyan);
  } else if (code == TILE_SPADE) {
    con.setColor(kGreen);
    con.printText(chr(6));
  } else if (code == TILE_WATER) {
    con.setColor(kBlue);
    con.printText(chr(247));
  } else if (code == TILE_CLUB) {
    con.setColor(kLightGreen);
    con.printText(chr(5));
  } else if (code == TILE_STONE) {
    con.setColor(kDarkGrey);
    con.printText("o");
  } else if (code == TILE_TOWN) {
    con.setColor(kGreen);
    con.printText(chr(176));
  } else {
    con.setColor(kBrown);
    con.printText(chr(227));
  }
}

void drawMap(Game& g) {
  pc::Console& con = g.con;
  con.setColor(kDarkGrey);
  con.locate(1, 1);
  con.printText(chr(201));
  con.locate(1, 40);
  con.printText(chr(187));
  con.locate(22, 1);
  con.printText(chr(200));
  con.locate(22, 40);
  con.printText(chr(188));
  for (int col = 2; col <= 39; ++col) {
    con.locate(1, col);
    con.printText(chr(205));
    con.locate(22, col);
    con.printText(chr(205));
  }
  for (int row = 2; row <= 21; ++row) {
    con.locate(row, 1);
    con.printText(chr(186));
    con.locate(row, 40);
    con.printText(chr(186));
  }
  con.locate(1, 14);
  con.printText("The Tarnhollow");
  for (int x = 1; x <= kMapWidth; ++x)
    for (int y = 1; y <= kMapHeight; ++y) drawCell(g, x, y);
}

void drawHero(Game& g) {
  g.con.setColor(kHeroColour);
  g.con.locate(g.state.heroY + 1, g.state.heroX + 1);
  g.con.printText(chr(kHeroGlyph));
}

namespace {

// The status line's items; a fight adds the opponent's hit points and may
// leave out the gold and the level to make room for them.
std::string statusItems(const GameState& s, bool withGold, bool withLevel) {
  auto n = [](int v) { return pc::bareNumberText(v); };
  return chr(3) + n(s.health) + (withGold ? " $" + n(s.gold) : "") + " " + chr(21) + n(s.magic) +
         " " + chr(235) + n(s.potions) + " A:" + n(s.attack) + " D:" + n(s.defense) +
         (withLevel ? " Lvl:" + n(s.level) : "");
}

}  // namespace

std::string statusText(const GameState& s) {
  return statusItems(s, true, true);
}

std::string combatStatusText(const GameState& s, int oppHp) {
  const std::string hp = " Mon:" + pc::bareNumberText(oppHp);
  std::string text = statusItems(s, true, true) + hp;
  if (text.size() > 38) text = statusItems(s, false, true) + hp;
  if (text.size() > 38) text = statusItems(s, false, false) + hp;
  return text;
}

void drawCombatStatusLine(Game& g, int oppHp) {
  pc::Console& con = g.con;
  const std::string text = combatStatusText(g.state, oppHp);
  clearRow(g, kStatusRow);
  con.setColor(kDarkGrey);
  con.printText("[");
  con.setColor(kWhite);
  // Nothing in play makes the line longer than the row; cut it rather than
  // let it run onto the message line.
  con.printText(pc::left(text, 38));
  con.setColor(kDarkGrey);
  con.printText("]");
  con.setColor(kGrey);
}

void drawBracketedStatus(Game& g, std::string_view text) {
  pc::Console& con = g.con;
  clearRow(g, kStatusRow);
  con.locate(kStatusRow, 1);
  con.setColor(kDarkGrey);
  con.printText("[");
  con.setColor(kWhite);
  con.printText(text);
  con.setColor(kDarkGrey);
  con.printText("]");
  // A text that fills the row leaves nothing to pad (and the blanks would
  // wrap onto the message line).
  const int pad = 38 - static_cast<int>(text.size());
  if (pad > 0) con.printText(pc::space(pad));
  con.setColor(kGrey);
}

void drawStatusLine(Game& g) {
  drawBracketedStatus(g, statusText(g.state));
}

void clearRow(Game& g, int row) {
  g.con.locate(row, 1);
  g.con.printText(pc::space(40));
  g.con.locate(row, 1);
}

void clearMessageRow(Game& g) {
  clearRow(g, kMessageRow);
}

void showMessage(Game& g, std::string_view text) {
  clearMessageRow(g);
  g.con.printText(text);
}

void showCurrentMove(Game& g) {
  if (g.state.heroTile() >= TILE_LAIR) return;
  g.con.locate(kMessageRow, 1);
  g.con.printText("Current move:" + pc::numberText(g.state.move));
}

void drawGameOver(Game& g) {
  pc::Console& con = g.con;
  con.setColor(kWhite);
  con.locate(10, 15);
  con.printText(pc::space(12));
  con.locate(11, 15);
  con.printText(" GAME  OVER ");
  con.locate(12, 15);
  con.printText(pc::space(12));
}

void waitForSpaceKeepingKeys(Game& g) {
  // waitKey sleeps until a key comes, so the wait costs nothing.
  for (;;) {
    g.con.waitKey();
    if (g.con.pollKey() == kKeySpace) return;
  }
}

void waitForSpace(Game& g) {
  g.con.discardKeys();
  waitForSpaceKeepingKeys(g);
}

std::string readKey(Game& g) {
  g.con.discardKeys();
  g.con.waitKey();
  return g.con.pollKey();
}

std::string readKeyUpper(Game& g) {
  return pc::upper(readKey(g));
}

}  // namespace game
