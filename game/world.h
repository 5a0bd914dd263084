// Laying out the world and the wandering of the hidden monsters.
#pragma once

#include "game/game.h"

namespace game {

// Once per game: town, hero, lake, scenery and the hero's first jump.
void layOutFirstWorld(Game& g);
// Lairs, fresh numbers, caches and monsters for the current level.
void generateWorld(Game& g);
// Every monster tries one random step.
void wanderMonsters(Game& g);

}  // namespace game
