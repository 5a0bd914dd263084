// glarebloom: an animated lens flare in the 320 x 200, 256-colour mode,
// swinging with the time of day until a key is pressed.
#include "flare/animation.h"
#include "host/run.h"

int main(int argc, char** argv) {
  return host::runConsoleProgram(
      argc, argv,
      {.name = "glarebloom",
       .summary = "An animated lens flare in the 320 x 200, 256-colour mode",
       .usesFrames = true,
       .usesTime = true,
       .keys = {{"other keys", "end it"}, {"Alt+Enter", "full screen and back, in a window"}}},
      [](pc::Console& console, const host::RunOptions&) { flare::runGlarebloom(console); });
}
