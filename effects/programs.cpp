/*
 * Ties each effect's name and summary to its body in one constant table, which callers can list
 * whole or search by name.
 */
#include <array>

#include "effects/effects.h"

namespace effects {

namespace {

constexpr std::array kPrograms{
    EffectProgram{"sodweave", "Sky and meadow bands on an 80 x 43 text screen", sodweave},
    EffectProgram{"tidecell", "A banded seascape on an 80 x 43 text screen", tidecell},
    EffectProgram{"cinderpit", "Drifting magma layers on an 80 x 25 text screen", cinderpit},
    EffectProgram{"dropvista", "Warm glow bands on an 80 x 50 text screen", dropvista},
    EffectProgram{"emberchute", "Grey and gold glow bands on an 80 x 50 text screen", emberchute},
    EffectProgram{"snowcells", "Grey shade snow on an 80 x 50 text screen", snowcells},
};

}  // namespace

std::span<const EffectProgram> programs() {
  // The span copies nothing; it stays valid because the table has static storage.
  return kPrograms;
}

const EffectProgram* findProgram(std::string_view name) {
  for (const EffectProgram& p : kPrograms)
    if (p.name == name) return &p;
  // Names must match exactly, case included, so "Sodweave" ends here and the caller has to test
  // for null.
  return nullptr;
}

}  // namespace effects
