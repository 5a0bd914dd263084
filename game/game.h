// The context every operation of the game takes: the console it draws on and
// reads keys from, and the one state record of the running game. Tests make
// as many of these as they like, each on a console of its own.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"
#include "game/state.h"

namespace game {

struct Game {
  explicit Game(pc::Console& console, std::optional<double> seedValue = std::nullopt)
      : con(console), seed(seedValue) {}

  pc::Console& con;
  GameState state;
  // Set by --seed: start-up seeds the generator with it instead of the
  // clock's seconds, so that a seed and a key script replay a whole game.
  std::optional<double> seed;
  // Where saves are written and looked for; empty for the current folder.
  std::string saveDir;

  pc::Random& rng() { return con.random(); }
};

// The game's keys as pollKey reports them.
inline const std::string kKeyUp{'\0', '\x48'};
inline const std::string kKeyDown{'\0', '\x50'};
inline const std::string kKeyLeft{'\0', '\x4b'};
inline const std::string kKeyRight{'\0', '\x4d'};
inline const std::string kKeyEnter{"\r"};
inline const std::string kKeyEsc{"\x1b"};
inline const std::string kKeySpace{" "};
inline const std::string kKeyBackspace{"\b"};

}  // namespace game
