// The spell menu on the message row (for the map, the apothecary's counter
// and a fight) and what each spell does. Spells draw on the screen and move
// the hero; they open no building and fight no one: a jump that lands on a
// building says so, and the caller opens it.
#pragma once

#include <string>
#include <string_view>

#include "console/numeric.h"
#include "game/game.h"

namespace game {

// How the spell menu is used: which spells it walks through and what it shows.
enum SpellMenu : int {
  kMenuMap = 1,         // known spells 1..6, with magic costs
  kMenuApothecary = 2,  // all nine, known or not, with prices
  kMenuFight = 3,       // known spells 5..9, with magic costs
};

// Returns the chosen spell, or kNoSpell when nothing was chosen.
Spell chooseSpell(Game& g, SpellMenu menu);
// Tells on the message row that a spell costs more magic than the hero has,
// waits for Space and clears the row again.
void sayNotEnoughMagic(Game& g);

// How a cast ended: Teleport and the Town Gate can land the hero on a
// building, whose screen the caller then opens at once.
enum class CastEnd { Done, OnBuilding };

// Spells 1 to 6. foeHp is 0 on the map; in a fight it is the opponent's hit
// points, for the combat status line.
CastEnd castSpell(Game& g, int spell, int foeHp);

// The attack spells 7 to 9: the damage against an opponent of the given
// defense (its draws, in order) and the line that tells of it.
int attackSpellDamage(pc::Random& rng, int spell, int opponentDefense);
std::string attackSpellLine(int spell, std::string_view opponentName);

}  // namespace game
