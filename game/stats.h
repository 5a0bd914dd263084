// The hero's record: on demand from the map and as the closing screen.
#pragma once

#include <string>
#include <vector>

#include "game/game.h"

namespace game {

// The 18 lines of the record, each as the parts it is printed in (a label,
// a number, the next label...). Printed one after another, a part that no
// longer fits on the row starts the next one, as every print does.
std::vector<std::vector<std::string>> statsParts(const GameState& s);
// The same lines as whole texts (colours are showStats' business).
std::vector<std::string> statsLines(const GameState& s);
// Prints the record from the cursor on, one line each.
void showStats(Game& g);
// The closing screen: the record, a wait for any key, the end of the program.
[[noreturn]] void showFinalStats(Game& g);

}  // namespace game
