// The game's turns: one key, one command; the jump rule and what follows it.
#pragma once

#include <cstdint>

#include "game/game.h"

namespace game {

// Start-up and then turns for ever; returns only by ending the program.
[[noreturn]] void runGame(Game& g);
// One turn of the loop.
void playTurn(Game& g);
// 1 when the hero may land on cell (x, y): inside the grid and not water or
// scenery.
int16_t canMoveTo(const GameState& s, int x, int y);
// The jump rule for one direction (dx, dy of -1, 0 or 1): true when the
// hero landed; a blocked target changes nothing.
bool jump(Game& g, int dx, int dy);
// What follows a jump: starvation, then the event of the landing cell, then
// the monsters' wandering.
void afterMove(Game& g);
// Asks for the space bar and rolls a jump length 1..9 into `move`.
void rollMove(Game& g);

}  // namespace game
