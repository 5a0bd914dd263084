// The steps of the grey snow program as the display benchmarks run them:
// the break check before every statement, for a given time, so that one
// back-end and the headless console can be timed in alternating turns.
#pragma once

#include <chrono>
#include <string_view>

#include "console/console.h"

namespace bench {

// Returns the number of steps done; stops on a whole multiple of 256 steps.
inline long long snowSteps(pc::Console& con, std::chrono::milliseconds time) {
  using Steady = std::chrono::steady_clock;
  pc::Random& rng = con.random();
  static constexpr char kShades[] = {'\xB0', '\xB1', '\xB2', '\xDB'};
  long long steps = 0;
  const auto end = Steady::now() + time;
  while ((steps & 255) != 0 || Steady::now() < end) {
    con.checkBreak();
    con.setColor(8, 0);
    con.checkBreak();
    const float column = static_cast<float>(1 + rng.pick(78));
    con.checkBreak();
    const float row = static_cast<float>(1 + rng.pick(48));
    con.checkBreak();
    con.locate(pc::toInteger(row), pc::toInteger(column));
    for (int test = 1; test <= 4; ++test) {
      con.checkBreak();
      if (1 + rng.pick(4) == test) {
        con.checkBreak();
        con.printLine(std::string_view(&kShades[test - 1], 1));
        break;
      }
    }
    ++steps;
  }
  return steps;
}

}  // namespace bench
