#include "game/game.h"
#include "game/main_loop.h"
#include "host/run.h"

int main(int argc, char** argv) {
  return host::runConsoleProgram(argc, argv,
                                 {.name = "tarnhollow",
                                  .summary = "A turn-based role-playing game of jumps and lairs",
                                  .usesSeed = true},
                                 [](pc::Console& con, const host::RunOptions& options) {
                                   game::Game g(con, options.seed);
                                   game::runGame(g);
                                 });
}
