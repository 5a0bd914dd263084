// The playing screen: the framed map on rows 1 to 22, the status line on
// row 23 and the message line on row 24 (row 25 is never written), and the
// small helpers for messages and key waits that the whole game shares.
//
// The drawing routines leave the cursor where their output ended and the
// colour as they last set it; callers set both again before printing.
#pragma once

#include <string>
#include <string_view>

#include "game/game.h"

namespace game {

inline constexpr int kStatusRow = 23;
inline constexpr int kMessageRow = 24;

// Colours of the mode-13 palette the game uses.
inline constexpr int kHeroColour = 42;
inline constexpr int kHeroGlyph = 1;

// The frame, the title over it and every cell (not the hero, not the
// status line).
void drawMap(Game& g);
// One cell at its screen place (row y + 1, column x + 1).
void drawCell(Game& g, int x, int y);
// The hero's glyph at his screen place.
void drawHero(Game& g);
// The status line on row 23.
void drawStatusLine(Game& g);
// The text between the brackets of the status line.
std::string statusText(const GameState& s);
// Row 23 as the status lines show it: "[" in colour 8, the text in colour
// 15, "]" in colour 8, blanks to column 40; the colour is left at 7.
void drawBracketedStatus(Game& g, std::string_view text);

// Writes 40 blanks at column 1 of a row and puts the cursor back at its
// start. The colour is not changed.
void clearRow(Game& g, int row);
void clearMessageRow(Game& g);
// Blanks row 24 and writes the text at its start in the current colour.
void showMessage(Game& g, std::string_view text);
// "Current move:" and the jump length at row 24, column 1, when the hero
// stands on a cell below 10 (open land); otherwise nothing. The caller
// chooses the colour (7 everywhere in the game).
void showCurrentMove(Game& g);
// The GAME OVER box in the middle of the screen, colour 15.
void drawGameOver(Game& g);

// The pause after a message: pending keys are dropped, then keys are read
// until the space bar comes; every other key is consumed and ignored.
void waitForSpace(Game& g);
// The same pause for the places that keep keys typed ahead.
void waitForSpaceKeepingKeys(Game& g);
// Drops pending keys, waits for the next key and returns it as pollKey does.
std::string readKey(Game& g);
// readKey turned to upper case.
std::string readKeyUpper(Game& g);

}  // namespace game
