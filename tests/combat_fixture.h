// A game on a headless console of its own, in the game's screen mode, on a
// plain world of 5s that a test shapes cell by cell; keys come from a script.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/headless/headless_display.h"
#include "game/game.h"

namespace rules_testing {

class RulesFixture : public ::testing::Test {
 protected:
  pc::HeadlessDisplay display;
  pc::SystemClock clock;
  pc::Console con{display, clock};
  game::Game g{con};

  RulesFixture() {
    con.setMode(13);
    resetHero();
  }

  void resetHero() {
    game::GameState& s = g.state;
    s = game::GameState{};
    for (int x = 1; x <= game::kMapWidth; ++x)
      for (int y = 1; y <= game::kMapHeight; ++y) s.tile(x, y) = 5;
    s.heroName = "Tess                ";
    s.heroX = 10;
    s.heroY = 10;
    s.move = 5;
    s.health = 150;
    s.level = 1;
    s.potions = 1;
    s.attack = 1;
    s.defense = 1;
    s.lairsLeft = 1;
    s.monsters.assign(game::monsterCount(1) + 1, {});
    s.caches.assign(game::cacheCount(1) + 1, {});
  }

  void keys(std::string_view text) {
    std::optional<pc::KeyScriptError> error;
    con.useKeyScript(pc::parseKeyScript(text, error));
    ASSERT_FALSE(error) << text;
  }

  void seed(uint32_t state) { con.random().setState(state); }

  // The glyphs of a screen row, trailing blanks removed.
  std::string rowText(int row) const {
    std::string s;
    for (int col = 1; col <= con.screen().cols; ++col)
      s += static_cast<char>(con.screen().at(row, col).glyph);
    return pc::rtrim(s);
  }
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
