// Grey shade snow: dark-grey shade glyphs dropped on random cells of an
// 80 x 50 screen, one step at a time, until Ctrl+Break.
#include "console/console.h"
#include "host/run.h"

namespace {

void snowcells(pc::Console& con, const host::RunOptions&) {
  pc::Random& rng = con.random();
  con.checkBreak();
  con.setTextSize(80, 50);
  for (;;) {
    con.checkBreak();
    con.setColor(8, 0);
    con.checkBreak();
    float column = static_cast<float>(1 + rng.pick(78));
    con.checkBreak();
    float row = static_cast<float>(1 + rng.pick(48));
    con.checkBreak();
    con.locate(pc::toInteger(row), pc::toInteger(column));
    // Each test draws anew, so later glyphs are rarer and a step may print
    // nothing at all.
    static constexpr uint8_t kShades[] = {176, 177, 178, 219};
    for (int test = 1; test <= 4; ++test) {
      con.checkBreak();
      if (1 + rng.pick(4) == test) {
        con.checkBreak();
        con.printLine(std::string_view(reinterpret_cast<const char*>(&kShades[test - 1]), 1));
        break;
      }
    }
    con.endOfPass();
  }
}

}  // namespace

int main(int argc, char** argv) {
  return host::runConsoleProgram(argc, argv,
                                 {.name = "snowcells",
                                  .summary = "Grey shade snow on an 80 x 50 text screen",
                                  .usesPasses = true},
                                 snowcells);
}
