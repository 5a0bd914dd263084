// The constant tables of the game, built into the program. Every table is
// indexed from 1, as the game counts.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "game/state.h"

namespace game {

inline constexpr int kMonsterKinds = 20;
inline constexpr int kFoodCount = 12;
inline constexpr int kGossipCount = 10;
inline constexpr int kTownRows = 4;
inline constexpr int kTownColumns = 5;
inline constexpr int kLakeRows = 3;
inline constexpr int kLakeColumns = 5;

// Spell i, 1..9.
const SpellInfo& spellTable(int i);
// Monster kind 1..20 (the Champion and the Lair Beast are named by combat).
std::string_view monsterNames(int kind);
// Food 1..12, drawn by the inn.
std::string_view foodNames(int i);
// Gossip line 1..10.
std::string_view gossipLines(int i);
// The tile codes of the town and the lake blocks, row 1..4 (or 1..3) and
// column 1..5, laid onto the grid with their top-left corner at a corner cell.
int16_t townBlock(int row, int column);
int16_t lakeBlock(int row, int column);

}  // namespace game
