// The text layout of a saved game: writing a GameState as lines, and reading
// such lines back with every value checked before anything is handed out.
// No console and no disk here, so the reader can be tested and fuzzed alone.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "game/state.h"

namespace game {

// A legal file is under 80 kB (level 200); anything far beyond that is not
// one of ours and is refused unread.
inline constexpr std::size_t kMaxSaveBytes = 256 * 1024;

// The highest level a file may hold: beyond about 200 the monster and cache
// lists outgrow the free cells of the grid and a new world could never be
// laid out.
inline constexpr int kMaxSaveLevel = 200;

// The file's lines, each ended by CR LF.
std::string formatSave(const GameState& state);

// Reads a whole file. On success returns the state it holds; otherwise
// nothing, and `problem` (when given) names the first fault found.
std::optional<GameState> parseSave(std::string_view text, std::string* problem = nullptr);

// The file for a typed name: its lower-case form plus ".sav", in the current
// directory. Only 1 to 8 letters and digits are accepted, so no typed name
// can reach another folder or another kind of file; anything else gives
// nothing.
std::optional<std::string> saveFileName(std::string_view typedName);

}  // namespace game
