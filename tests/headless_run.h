// A program body run on a headless console of its own, with no keys, and
// stopped after an exact number of passes of its main loop.
#pragma once

#include "console/clock.h"
#include "console/console.h"
#include "console/headless/headless_display.h"

namespace testing_support {

using ProgramBody = void (*)(pc::Console&);

// Runs body for `passes` passes, then calls look(console, end) with the
// console as the run left it and how the run ended (status 0 and no report
// where the body returned by itself).
template <typename Look>
void runHeadless(ProgramBody body, long long passes, Look&& look) {
  pc::HeadlessDisplay display;
  pc::SystemClock clock;
  pc::Console con(display, clock);
  con.setPassLimit(passes);
  pc::ProgramEnd end;
  try {
    body(con);
  } catch (const pc::ProgramEnd& e) {
    end = e;
  }
  look(con, end);
}

}  // namespace testing_support
