// The screen dump: a text picture of the model, one item a line.
#pragma once

#include <string>

#include "console/screen.h"

namespace host {

std::string screenDump(const pc::ScreenModel& screen);

}  // namespace host
