// Start-up: the title screen, naming the hero and the first world.
#pragma once

#include <string>

#include "game/game.h"

namespace game {

void createHero(Game& g);
// The name entry on the title screen; returns the name as typed (may be
// empty, then the caller picks a stock name).
std::string enterHeroName(Game& g);

}  // namespace game
