// The six text-mode effect programs. Each body runs on the console it is
// given until the user presses Ctrl+Break (or the run's pass limit is
// reached); both end it by throwing pc::ProgramEnd.
#pragma once

#include <span>
#include <string_view>

#include "console/console.h"

namespace effects {

void sodweave(pc::Console& con);
void tidecell(pc::Console& con);
void cinderpit(pc::Console& con);
void dropvista(pc::Console& con);
void emberchute(pc::Console& con);
void snowcells(pc::Console& con);

struct EffectProgram {
  std::string_view name;
  std::string_view summary;
  void (*body)(pc::Console&);
};

// Every effect program, by name. The table is here, not in the library, so
// that a program that looks its own effect up while compiling holds only
// that effect's body.
inline constexpr EffectProgram kPrograms[] = {
    {"sodweave", "Sky and meadow bands on an 80 x 43 text screen", sodweave},
    {"tidecell", "A banded seascape on an 80 x 43 text screen", tidecell},
    {"cinderpit", "Drifting magma layers on an 80 x 25 text screen", cinderpit},
    {"dropvista", "Warm glow bands on an 80 x 50 text screen", dropvista},
    {"emberchute", "Grey and gold glow bands on an 80 x 50 text screen", emberchute},
    {"snowcells", "Grey shade snow on an 80 x 50 text screen", snowcells},
};

constexpr std::span<const EffectProgram> programs() {
  return kPrograms;
}

constexpr const EffectProgram* findProgram(std::string_view name) {
  for (const EffectProgram& p : kPrograms)
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace effects
