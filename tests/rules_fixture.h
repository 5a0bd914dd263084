// The game fixture for the rules of play: the plain world with a lair left
// and the monster and cache lists sized for level 1, a seedable generator,
// and a look at single cells of the screen.
#pragma once

#include <cstdint>

#include "tests/game_fixture.h"

namespace rules_testing {

class RulesFixture : public game_testing::GameFixture {
 protected:
  RulesFixture() { resetHero(); }

  void resetHero() {
    plainWorld();
    game::GameState& s = g.state;
    s.lairsLeft = 1;
    s.monsters.assign(game::monsterCount(1) + 1, {});
    s.caches.assign(game::cacheCount(1) + 1, {});
  }

  void seed(uint32_t state) { con.random().setState(state); }

  int glyphAt(int row, int col) const { return con.screen().at(row, col).glyph; }
  int colourAt(int row, int col) const { return con.screen().at(row, col).attr; }

  // Runs f until it returns or ends the program (a used-up key script ends
  // it at the next wait for a key); true when it returned.
  template <typename F>
  bool returns(F f) {
    try {
      f();
    } catch (const pc::ProgramEnd&) {
      return false;
    }
    return true;
  }
};

}  // namespace rules_testing
