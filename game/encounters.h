// What happens to the hero on the map besides walking: a search for buried
// gold, the roaming monsters' attack, the lair question and a peasant's word.
#pragma once

#include "game/game.h"

namespace game {

// The attacker list of one encounter holds at most this many monsters: one
// per cell of the hero's neighbourhood.
inline constexpr int kMaxAttackers = 9;

// Finds every cache in the hero's neighbourhood.
void searchCaches(Game& g);
// Every monster around the hero attacks, one fight each.
void monsterEncounter(Game& g);
// Asks whether to storm the lair under the hero; on yes fights its beast and
// torches it.
void enterLair(Game& g);
// Now and then a peasant in town says a line of gossip.
void peasantGossip(Game& g);

// Moves monster m off the hero's cell; returns how far it went (11 for the
// last resort, cell (1, 1)).
int pushOff(Game& g, int m);
// Places monster m on a fresh random cell away from the hero and the others.
void placeMonsterAnew(Game& g, int m);

}  // namespace game
