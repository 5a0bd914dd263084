#include "game/screen.h"

#include "console/numeric.h"

namespace game {

using pc::chr;

void drawCell(Game& g, int x, int y) {
  pc::Console& con = g.con;
  const int16_t code = g.state.tile(x, y);
  con.locate(y + 1, x + 1);
  if (code <= 0) {
    // Used-up cells and torched lairs are blank; the colour is left alone.
    con.printText(" ");
  } else if (code <= 9) {
    con.setColor(7);
    con.printText(chr('0' + code));
  } else if (code == TILE_LAIR) {
    con.setColor(12);
    con.printText(chr(239));
    con.setColor(3);
  } else if (code == TILE_SPADE) {
    con.setColor(2);
    con.printText(chr(6));
  } else if (code == TILE_WATER) {
    con.setColor(1);
    con.printText(chr(247));
  } else if (code == TILE_CLUB) {
    con.setColor(10);
    con.printText(chr(5));
  } else if (code == TILE_STONE) {
    con.setColor(8);
    con.printText("o");
  } else if (code == TILE_TOWN) {
    con.setColor(2);
    con.printText(chr(176));
  } else {
    con.setColor(6);
    con.printText(chr(227));
  }
}

void drawMap(Game& g) {
  pc::Console& con = g.con;
  con.setColor(8);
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

std::string statusText(const GameState& s) {
  auto n = [](int v) { return pc::bareNumberText(v); };
  return chr(3) + n(s.health) + " $" + n(s.gold) + " " + chr(21) + n(s.magic) + " " + chr(235) +
         n(s.potions) + " A:" + n(s.attack) + " D:" + n(s.defense) + " Lvl:" + n(s.level);
}

void drawBracketedStatus(Game& g, std::string_view text) {
  pc::Console& con = g.con;
  clearRow(g, kStatusRow);
  con.locate(kStatusRow, 1);
  con.setColor(8);
  con.printText("[");
  con.setColor(15);
  con.printText(text);
  con.setColor(8);
  con.printText("]");
  // A text that fills the row leaves nothing to pad (and the blanks would
  // wrap onto the message line).
  const int pad = 38 - static_cast<int>(text.size());
  if (pad > 0) con.printText(pc::space(pad));
  con.setColor(7);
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
  if (g.state.heroTile() >= 10) return;
  g.con.locate(kMessageRow, 1);
  g.con.printText("Current move:" + pc::numberText(g.state.move));
}

void drawGameOver(Game& g) {
  pc::Console& con = g.con;
  con.setColor(15);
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
