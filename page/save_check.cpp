// The game's own check of a saved game, for the page: a file the player
// brings in is read by the same parser the game loads with, so that the
// page never stores a file the game would call "Bad save file.". Linked
// into the browser's tarnhollow module, and called by the page on an
// instance of its own that never runs the game.
#include <emscripten.h>

#include <string>

#include "game/save_format.h"

namespace {

std::string file;
std::string answer;

}  // namespace

extern "C" {

// Room for the bytes to check (a file, or a typed name), which the page
// copies in before the call.
EMSCRIPTEN_KEEPALIVE char* suite_save_buffer(int size) {
  file.assign(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  return file.data();
}

// What is wrong with the file in the buffer, or "" when the game can load it.
EMSCRIPTEN_KEEPALIVE const char* suite_save_problem() {
  answer.clear();
  if (game::parseSave(file, &answer)) {
    answer.clear();
  } else if (answer.empty()) {
    answer = "not a saved game";
  }
  return answer.c_str();
}

// The file the typed name in the buffer is saved as ("hero.sav" for
// "Hero"), or "" for a name the game refuses.
EMSCRIPTEN_KEEPALIVE const char* suite_save_file_name() {
  answer = game::saveFileName(file).value_or("");
  return answer.c_str();
}
}
