// Fights: one hero against one opponent, in rounds of text on the map
// screen. The opponent is drawn on its cell, row 23 shows the combat status
// line and row 24 every message and the action prompt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/game.h"

namespace game {

// fight()'s argument for the two opponents that are not roaming monsters.
inline constexpr int kChampion = -1;
inline constexpr int kLairBeast = -2;

// Kinds 21 and 22 in `kills`.
inline constexpr int kChampionKind = 21;
inline constexpr int kLairBeastKind = 22;

// The opponent of one fight.
struct Opponent {
  std::string name;  // 10 characters, blank-padded
  int kind = 0;      // 1..20 monsterNames, 21 Champion, 22 Lair Beast
  int level = 0;
  int hp = 0;
  int attack = 0;
  int defense = 0;
  int gold = 0;
  int x = 0;
  int y = 0;
};

// Rolls the opponent for fight(t): t > 0 a roaming monster (its index in
// `monsters`), kChampion or kLairBeast.
Opponent makeOpponent(Game& g, int t);

// A blow bigger than twice the striker's skill plus 15 is worn down in
// steps of 4 until it is not.
int capBlow(int diff, int skill);
// The chance in 100 of running from a roaming monster of the given level.
int escapeChance(int opponentLevel, int heroLevel);

// One fight. Returns when the opponent is dead or the hero has escaped (only
// from a roaming monster); when the hero dies the game ends inside.
void fight(Game& g, int t);
// One blow of the hero at the opponent, and one of the opponent at him.
void heroStrikes(Game& g, Opponent& o);
void monsterStrikes(Game& g, int oppAttack, std::string_view oppName);

}  // namespace game
