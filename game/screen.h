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

// The colours the game draws in: the PC's sixteen text colours, which open
// the mode-13 palette, and one entry beyond them for the hero.
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kBrown = 6;
inline constexpr int kGrey = 7;
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightRed = 12;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;
inline constexpr int kHeroColour = 42;

// Glyphs drawn over the map: the hero, a monster or any other opponent, and
// the cursor of every text entry.
inline constexpr int kHeroGlyph = 1;
inline constexpr int kMonsterGlyph = 234;
inline constexpr int kCursorGlyph = 254;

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
// The status line of a fight: the map's, then " Mon:" and the opponent's hit
// points; the parts that do not fit into 38 characters are left out.
std::string combatStatusText(const GameState& s, int oppHp);
// Row 23 during a fight; the colour is left at 7.
void drawCombatStatusLine(Game& g, int oppHp);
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
