/*
 * Starts the program: the shared console runner gets the name, the accepted options and the help
 * text, and calls back with a console and the parsed options, on which one Game is built and
 * played.
 */
#include "game/game.h"
#include "game/main_loop.h"
#include "host/run.h"

namespace {

// The end of --help: the keys, as the README's "How to play" tells them.
constexpr const char* kKeys =
    "Keys on the map: an arrow jumps as many cells as the number you stand on\n"
    "(1 in town); S search for gold, C cast a spell, P drink a potion, H your\n"
    "record, L load a game, / a free Town Gate when no jump is open, Esc save\n"
    "and quit (in town only). Buildings and fights: the letters in brackets (in\n"
    "a fight U attacks to its end). Spell menus: Up, Down, Enter, Esc. A message\n"
    "waits for the space bar. Saves are NAME.sav in the current folder, or in\n"
    "the --save-dir folder.";

}  // namespace

int main(int argc, char** argv) {
  return host::runConsoleProgram(argc, argv,
                                 {.name = "tarnhollow",
                                  .summary = "A turn-based role-playing game of jumps and lairs",
                                  .usesSeed = true,
                                  .usesSaveDir = true,
                                  .usesNarrow = true,
                                  .helpEpilogue = kKeys},
                                 [](pc::Console& con, const host::RunOptions& options) {
                                   // The seed and the save folder must be in place before runGame,
                                   // which creates the hero at once and never returns. The Game
                                   // therefore lives in this callback until the program ends.
                                   game::Game g(con, options.seed);
                                   g.saveDir = options.saveDir;
                                   game::runGame(g);
                                 });
}
