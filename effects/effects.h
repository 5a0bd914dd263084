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

// Every effect program, by name.
std::span<const EffectProgram> programs();
const EffectProgram* findProgram(std::string_view name);

}  // namespace effects
