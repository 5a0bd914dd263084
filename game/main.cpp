/*
 * Hands the host a description of the program and a callback; the callback builds one game from
 * the console and the parsed options, then gives control to the turn loop.
 */
#include "game/game.h"
#include "game/main_loop.h"
#include "host/run.h"

namespace {

// The keys, as F1 shows them and --help ends with; the README's "How to
// play" tells them at length.
const pc::KeyList kKeys = {
    {"arrows", "jump as many cells as the number you stand on (1 in town)"},
    {"S", "search the cells around you for gold"},
    {"C", "cast a spell: Up, Down, Enter; Esc cancels"},
    {"P", "drink a potion"},
    {"H", "your record, until the space bar"},
    {"L", "load a saved game"},
    {"/", "a free Town Gate when no jump is open"},
    {"Esc", "in town: save and quit"},
    {"letters", "in buildings and fights, the ones in brackets (U attacks to the end)"},
    {"Space", "goes on after a message"},
    {"Ctrl+C", "ends the game at once"},
    {"Alt+Enter", "full screen and back, in a window"},
};

}  // namespace

int main(int argc, char** argv) {
  // C++ requires designated initialisers to follow the order in which the struct declares its
  // members, so keep that order when adding one.
  return host::runConsoleProgram(argc, argv,
                                 {.name = "tarnhollow",
                                  .summary = "A turn-based role-playing game of jumps and lairs",
                                  .usesSeed = true,
                                  .usesSaveDir = true,
                                  .usesNarrow = true,
                                  .keys = kKeys,
                                  .helpEpilogue = "Saves are NAME.sav in the current folder, or "
                                                  "in the --save-dir folder.\n"},
                                 [](pc::Console& con, const host::RunOptions& options) {
                                   // Game holds a reference to con, so it must not outlive the
                                   // console.
                                   game::Game g(con, options.seed);
                                   // Must be set before runGame, which never returns. Empty leaves
                                   // a save's bare file name; "games" puts "games/" in front of
                                   // it.
                                   g.saveDir = options.saveDir;
                                   game::runGame(g);
                                 });
}
