// Saving and loading whole games, one file per game in the save folder (the
// current folder unless the player chose another).
#pragma once

#include <optional>
#include <string>

#include "game/game.h"

namespace game {

// The file name prompt on row 24: 1 to 8 letters and digits, the first one
// upper case. Nothing when the player pressed Esc.
std::optional<std::string> askFileName(Game& g);

// Writes the game under a typed name and ends the program through the final
// statistics. Returns only when the player cancels the name, or when the file
// could not be written: then the failure is shown and the game goes on in
// town, so that nothing is lost and another name can be tried.
void saveGame(Game& g);

// Replaces the whole game with a saved one, redraws the screen and deletes
// the file. A missing or damaged file changes nothing, and a damaged one is
// kept on disk; so is one that cannot be deleted, which is not loaded.
void loadGame(Game& g);

}  // namespace game
