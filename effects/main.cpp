// The main() of every effect program. The native build compiles it once per
// program, with EFFECT_PROGRAM naming which one; the browser build compiles
// it once for all six, and the name the program was started by picks one.
#include <string>
#include <string_view>

#include "effects/effects.h"
#include "host/run.h"
#include "host/say.h"

namespace {

#ifndef EFFECT_PROGRAM
// "sodweave" of ".../sodweave.js" or "sodweave".
std::string_view programName(std::string_view path) {
  if (const auto slash = path.rfind('/'); slash != std::string_view::npos)
    path.remove_prefix(slash + 1);
  return path.substr(0, path.find('.'));
}
#else
// Found while compiling and copied, so that the program holds only its own
// effect's body, not the table of all six.
constexpr effects::EffectProgram kEffect = *effects::findProgram(EFFECT_PROGRAM);
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef EFFECT_PROGRAM
  const effects::EffectProgram* found = &kEffect;
#else
  const std::string_view name = programName(argc > 0 ? argv[0] : "");
  const effects::EffectProgram* found = effects::findProgram(name);
  if (!found) {
    host::say("effects", "no effect program is called '" + std::string(name) + "'");
    return 2;
  }
#endif
  const effects::EffectProgram& effect = *found;
  return host::runConsoleProgram(
      argc, argv,
      {.name = std::string(effect.name),
       .summary = std::string(effect.summary),
       .usesPasses = true,
       .keys = {{"Ctrl+C", "ends it with \"*Break*\" (so does Ctrl+Break in a window)"},
                {"Alt+Enter", "full screen and back, in a window"}}},
      [&effect](pc::Console& con, const host::RunOptions&) { effect.body(con); });
}
