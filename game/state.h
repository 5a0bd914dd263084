// The whole state of a game of tarnhollow: the hero, his tallies and the
// world he walks on. Every operation of the game reads and writes these
// fields in place; a saved game is a field-by-field image of this record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The map is 38 columns by 20 rows; x and y count from 1.
inline constexpr int kMapWidth = 38;
inline constexpr int kMapHeight = 20;

// Tile codes of the world grid. 1..9 are number cells (the next jump
// length); 11..14 are exactly the impassable codes; a building's number in
// town is its code minus TILE_TOWN.
inline constexpr int16_t TILE_TORCHED_LAIR = -1;
inline constexpr int16_t TILE_EMPTY = 0;
inline constexpr int16_t TILE_LAIR = 10;
inline constexpr int16_t TILE_SPADE = 11;
inline constexpr int16_t TILE_WATER = 12;
inline constexpr int16_t TILE_CLUB = 13;
inline constexpr int16_t TILE_STONE = 14;
inline constexpr int16_t TILE_TOWN = 15;
inline constexpr int16_t TILE_INN = 16;
inline constexpr int16_t TILE_CAMP = 17;
inline constexpr int16_t TILE_APOTHECARY = 18;
inline constexpr int16_t TILE_ELDER = 19;

// A cell of the grid: x first, then y. (0, 0) marks an emptied cache.
struct GridPos {
  int16_t x = 0;
  int16_t y = 0;
  friend bool operator==(GridPos, GridPos) = default;
};

// One row of the spell table. The name is the 14-character field, padded
// with blanks, exactly as it is shown in the spell menu.
struct SpellInfo {
  std::string_view name;
  int16_t minLevel = 0;
  int16_t price = 0;
  int16_t magicCost = 0;
};

// Potions and meals raise health up to this much; only the healing spells
// take it higher.
inline constexpr int kFullHealth = 250;

inline constexpr int kSpellCount = 9;

// The spells by their rows in the spell table (and their flags in
// spellLearned). 1 to 4 are cast on the map only, the two healing spells on
// the map and in a fight, the last three are the attack spells of a fight.
enum Spell : int {
  kNoSpell = 0,
  kTeleport = 1,
  kTownGate = 2,
  kMidasSense = 3,
  kClairvoyance = 4,
  kRejuvinate = 5,
  kInvigorate = 6,
  kFireball = 7,
  kBallLightning = 8,
  kSummonDragon = 9,
};
inline constexpr Spell kLastMapSpell = kInvigorate;
inline constexpr Spell kFirstFightSpell = kRejuvinate;
inline constexpr Spell kFirstAttackSpell = kFireball;
inline constexpr int kKillKinds = 22;  // 1..20 monster kinds, 21 Champion, 22 Lair Beast
inline constexpr int kHeroNameLength = 20;

// The lengths of the two position lists for a level.
constexpr int monsterCount(int level) {
  return 3 * level + 20;
}
constexpr int cacheCount(int level) {
  return 2 * level + 20;
}

struct GameState {
  // --- the hero -------------------------------------------------------------
  std::string heroName = std::string(kHeroNameLength, ' ');  // always 20 characters
  int16_t heroX = 0;                                         // 1..38
  int16_t heroY = 0;                                         // 1..20
  // The next jump length: the code of the cell last landed on. 15..19 (town)
  // reads as 1; 0 or less asks for a die roll.
  int16_t move = 0;
  int16_t health = 0;  // life and food in one; 0 ends the game
  int16_t level = 0;
  int16_t spellTaughtThisLevel = 0;
  int16_t gold = 0;
  int16_t magic = 0;
  int16_t potions = 0;
  int16_t attack = 0;
  int16_t defense = 0;
  // spellLearned[i] is 1 once spell i (1..9) is known; element 0 is unused.
  std::array<int16_t, kSpellCount + 1> spellLearned{};

  // --- tallies --------------------------------------------------------------
  // kills[k] for kinds 1..22; element 0 is unused.
  std::array<int16_t, kKillKinds + 1> kills{};
  int16_t bladeKills = 0;
  int16_t magicKills = 0;
  int32_t damageDealt = 0;
  int32_t damageTaken = 0;
  int32_t goldFound = 0;
  int16_t potionsDrunk = 0;
  int16_t monsterDodges = 0;
  int16_t monsterAbsorbs = 0;
  int16_t heroDodges = 0;
  int16_t heroAbsorbs = 0;
  int16_t lairsDestroyed = 0;
  int16_t timesFled = 0;

  // --- the world ------------------------------------------------------------
  // worldMap[x][y] with x 1..38 and y 1..20; row and column 0 are unused and
  // stay 0. Every cell holds -1..19.
  std::array<std::array<int16_t, kMapHeight + 1>, kMapWidth + 1> worldMap{};
  int16_t lairsLeft = 0;
  // Both lists are indexed from 1 (element 0 is unused and stays (0, 0)):
  // monsters has monsterCount(level) entries, caches cacheCount(level).
  // Their lengths are fixed when a world is laid out or a game is loaded.
  std::vector<GridPos> monsters;
  std::vector<GridPos> caches;

  int16_t& tile(int x, int y) { return worldMap[x][y]; }
  int16_t tile(int x, int y) const { return worldMap[x][y]; }
  // The code of the cell the hero stands on.
  int16_t heroTile() const { return worldMap[heroX][heroY]; }
};

// An inside-the-grid test for a cell.
constexpr bool onMap(int x, int y) {
  return x >= 1 && x <= kMapWidth && y >= 1 && y <= kMapHeight;
}

}  // namespace game
