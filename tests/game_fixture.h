// A game on a console of its own, in the game's screen mode, with a plain
// world the test can shape cell by cell; keys come from a script.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/headless/headless_display.h"
#include "console/script_display.h"
#include "game/game.h"

namespace game_testing {

class GameFixture : public ::testing::Test {
 protected:
  pc::HeadlessDisplay display;
  pc::ScriptDisplay script{display};
  pc::SystemClock clock;
  pc::Console con{script, clock};
  game::Game g{con};

  GameFixture() {
    con.setMode(13);
    plainWorld();
  }

  // Every cell a 5, no monsters, no caches: the hero alone on open land.
  void plainWorld() {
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
    s.monsters.assign(1, {});
    s.caches.assign(1, {});
  }

  void keys(std::string_view text) {
    std::optional<pc::KeyScriptError> error;
    script.useKeys(pc::parseKeyScript(text, error));
    ASSERT_FALSE(error) << text;
  }

  // The glyphs of a screen row, trailing blanks removed.
  std::string rowText(int row) const {
    std::string s;
    for (int col = 1; col <= con.screen().cols; ++col)
      s += static_cast<char>(con.screen().at(row, col).glyph);
    return pc::rtrim(s);
  }

  // Runs f; returns the exit status it ended the program with, or -1 when it
  // returned.
  template <typename F>
  int endStatusOf(F f) {
    try {
      f();
    } catch (const pc::ProgramEnd& end) {
      return end.status;
    }
    return -1;
  }
};

}  // namespace game_testing
