// The main() of every effect program: the build compiles it once per
// program, with EFFECT_PROGRAM naming which one.
#include <string>

#include "effects/effects.h"
#include "host/run.h"

int main(int argc, char** argv) {
  const effects::EffectProgram& effect = *effects::findProgram(EFFECT_PROGRAM);
  return host::runConsoleProgram(
      argc, argv,
      {.name = std::string(effect.name),
       .summary = std::string(effect.summary),
       .usesPasses = true,
       .helpEpilogue = "Ctrl+C (or Ctrl+Break in a window) ends it with \"*Break*\"."},
      [&effect](pc::Console& con, const host::RunOptions&) { effect.body(con); });
}
