/*
 * Holds the fixed data of the game and hands it out through lookup functions that count from 1
 * over arrays that count from 0. Each lookup checks its range with assert, which vanishes when
 * NDEBUG is defined, so callers must keep to the range themselves. The data is constexpr and lives
 * as long as the program, so a returned reference or view stays valid.
 */
#include "game/tables.h"

#include <cassert>

namespace game {
namespace {

// name (padded to 14), minimum level, price, magic cost
constexpr std::array<SpellInfo, kSpellCount> kSpells = {{
    {"Teleport      ", 1, 50, 1},
    {"Town Gate     ", 2, 100, 3},
    {"Midas Sense   ", 4, 150, 2},
    {"Clairvoyance  ", 6, 250, 3},
    {"Rejuvinate    ", 3, 100, 1},
    {"Invigorate    ", 6, 200, 2},
    {"Fireball      ", 3, 75, 2},
    {"Ball Lightning", 6, 150, 3},
    {"Summon Dragon ", 10, 350, 5},
}};

// Runs at compile time for the static_assert below, so a name of the wrong length stops the build:
// Fireball has 8 letters and needs 6 blanks.
constexpr bool allNamesFourteen() {
  for (const auto& s : kSpells)
    if (s.name.size() != 14) return false;
  return true;
}
static_assert(allNamesFourteen(), "spell names fill their 14-character field");

// A kind is its position here plus one, so Wog is 1 and Bunny 20. Too many names fail to compile,
// but too few would leave empty views at the end.
constexpr std::array<std::string_view, kMonsterKinds> kMonsters = {
    "Wog",       "Ostrich", "Smurf",  "Goblin", "Gummi Bear", "Raider",  "Penguin",
    "Cave Bear", "Python",  "Poodle", "Wyvern", "Grue",       "Unicorn", "Dragon",
    "Fiend",     "Zombie",  "Llama",  "Lich",   "Behemoth",   "Bunny"};

constexpr std::array<std::string_view, kFoodCount> kFoods = {
    "meatpie",    "swan neck",  "puffball", "cow gut",   "meatburger", "cucumber",
    "toothpaste", "scab steak", "pollywog", "newt stew", "cat nugget", "'meatloaf'"};

constexpr std::array<std::string_view, kGossipCount> kGossip = {
    "Oh right.. you'll save us. *groan*",  "Hey man, you got a light?",
    "Palm readings for only $30!",         "These lands weren't always so wild..",
    "Can you direct me to the *hic* inn?", "Seriously, adventuring isn't cool.",
    "Hey man, I really need a light.",     "The women tell me size doesn't matter.",
    "Like to buy a kidscout cookie?",      "Put the bunny.. in the box."};

// The town: ground with the inn on top, the camp on the right, the
// apothecary on the left and the elder's hut at the bottom.
constexpr int16_t kTown[kTownRows][kTownColumns] = {
    {TILE_TOWN, TILE_INN, TILE_TOWN, TILE_TOWN, TILE_TOWN},
    {TILE_TOWN, TILE_TOWN, TILE_TOWN, TILE_TOWN, TILE_CAMP},
    {TILE_APOTHECARY, TILE_TOWN, TILE_TOWN, TILE_TOWN, TILE_TOWN},
    {TILE_TOWN, TILE_TOWN, TILE_ELDER, TILE_TOWN, TILE_TOWN},
};

// The lake, with open land at its four corners.
constexpr int16_t kLake[kLakeRows][kLakeColumns] = {
    {TILE_EMPTY, TILE_WATER, TILE_WATER, TILE_WATER, TILE_EMPTY},
    {TILE_WATER, TILE_WATER, TILE_WATER, TILE_WATER, TILE_WATER},
    {TILE_EMPTY, TILE_WATER, TILE_WATER, TILE_WATER, TILE_EMPTY},
};

}  // namespace

const SpellInfo& spellTable(int i) {
  assert(i >= 1 && i <= kSpellCount);
  return kSpells[i - 1];
}

std::string_view monsterNames(int kind) {
  assert(kind >= 1 && kind <= kMonsterKinds);
  return kMonsters[kind - 1];
}

std::string_view foodNames(int i) {
  assert(i >= 1 && i <= kFoodCount);
  return kFoods[i - 1];
}

std::string_view gossipLines(int i) {
  assert(i >= 1 && i <= kGossipCount);
  return kGossip[i - 1];
}

// The row comes first, unlike GameState::tile, which takes x first: townBlock(2, 5) reads
// kTown[1][4], the camp.
int16_t townBlock(int row, int column) {
  assert(row >= 1 && row <= kTownRows && column >= 1 && column <= kTownColumns);
  return kTown[row - 1][column - 1];
}

// lakeBlock(1, 1) is open land and lakeBlock(2, 1) is water, as only the middle row is water from
// end to end.
int16_t lakeBlock(int row, int column) {
  assert(row >= 1 && row <= kLakeRows && column >= 1 && column <= kLakeColumns);
  return kLake[row - 1][column - 1];
}

}  // namespace game
