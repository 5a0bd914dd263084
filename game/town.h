// The town's four buildings: the inn, the training camp, the apothecary and
// the elder's hut. Each takes over rows 23 and 24 until the hero leaves.
#pragma once

#include "game/game.h"

namespace game {

// Opens the building under the hero (its code minus TILE_TOWN: 1 inn,
// 2 training camp, 3 apothecary, 4 elder's hut) and serves orders until L.
void visitBuilding(Game& g);

// The camp's fees for the next step of a skill.
int attackTrainingPrice(const GameState& s);
int defenseTrainingPrice(const GameState& s);

}  // namespace game
