// The effect programs run whole, headless, through their command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "effects/effects.h"
#include "host/dump.h"
#include "tests/headless_run.h"
#include "tests/program_runner.h"

namespace {

using testing_support::runProgram;
using testing_support::writeTempFile;

// The glyphs of each screen row of a dump, as text; none when it is not a
// whole dump.
std::vector<std::string> dumpGlyphRows(const std::string& dump) {
  pc::ScreenModel model;
  std::string error;
  if (!host::readScreenDump(dump, model, error)) return {};
  // Blanks at the ends of rows are kept, so each string is as long as the screen is wide.
  std::vector<std::string> rows;
  for (int r = 1; r <= model.rows; ++r) {
    std::string glyphs;
    for (int c = 1; c <= model.cols; ++c) glyphs += static_cast<char>(model.at(r, c).glyph);
    rows.push_back(glyphs);
  }
  return rows;
}

// The same body run in this process, dumped as the host dumps it.
std::string dumpAfter(testing_support::ProgramBody body, long long passes) {
  std::string dump;
  // The dump is taken inside the callback, while the console at its final pass is at hand.
  testing_support::runHeadless(body, passes, [&](pc::Console& con, const pc::ProgramEnd&) {
    dump = host::screenDump(con.screen());
  });
  return dump;
}

// Three runs are compared for each program: two through the command line, which must agree byte
// for byte, and one that calls the body directly for the same 4321 passes.
TEST(EffectPrograms, RunsWithTheSamePassesGiveTheSameScreen) {
  struct Case {
    const char* program;
    int rows;
  };
  const Case cases[] = {{"sodweave", 43},  {"tidecell", 43},   {"cinderpit", 25},
                        {"dropvista", 50}, {"emberchute", 50}, {"snowcells", 50}};
  for (const Case& c : cases) {
    const std::vector<std::string> args = {"--display=headless", "--passes=4321", "--dump=-"};
    const auto first = runProgram(c.program, args);
    const auto second = runProgram(c.program, args);
    ASSERT_EQ(first.exitStatus, 0) << c.program << ": " << first.err;
    EXPECT_EQ(first.err, "") << c.program;
    // Only the first line is compared here, which fixes the text mode and the program's own screen
    // height.
    EXPECT_EQ(first.out.substr(0, first.out.find('\n')),
              "screen mode=0 cols=80 rows=" + std::to_string(c.rows))
        << c.program;
    // An unreadable dump gives no rows, so this also checks that the output is one whole dump and
    // nothing more.
    EXPECT_EQ(dumpGlyphRows(first.out).size(), static_cast<size_t>(c.rows)) << c.program;
    EXPECT_EQ(first.out, second.out) << c.program;
    EXPECT_EQ(first.out, dumpAfter(effects::findProgram(c.program)->body, 4321)) << c.program;
  }
}

// No pass count is given, so the key script is what has to end the run, and the dump must still be
// written afterwards.
TEST(EffectPrograms, CtrlBreakShowsBreakAndEndsWithStatusZero) {
  const std::string script = writeTempFile("break.keys", "{Break}");
  for (const char* program :
       {"sodweave", "tidecell", "cinderpit", "dropvista", "emberchute", "snowcells"}) {
    const auto run = runProgram(program, {"--display=headless", "--keys=" + script, "--dump=-"});
    EXPECT_EQ(run.exitStatus, 0) << program << ": " << run.err;
    // The message may stand on any row, since the cursor is wherever the effect left it. A dump
    // that cannot be read yields no rows, leaves this false and fails the test.
    bool shown = false;
    for (const std::string& row : dumpGlyphRows(run.out))
      shown = shown || row.find("*Break*") != std::string::npos;
    EXPECT_TRUE(shown) << program << "\n" << run.out;
  }
}

}  // namespace
