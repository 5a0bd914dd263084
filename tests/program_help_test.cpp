// What each program's --help says after its options: how it ends, and for
// the game the keys it reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/program_runner.h"

namespace {

using testing_support::runProgram;

// The help's last paragraph, after the options.
std::string epilogue(std::string help) {
  while (!help.empty() && help.back() == '\n') help.pop_back();
  const auto gap = help.rfind("\n\n");
  return gap == std::string::npos ? std::string() : help.substr(gap + 2);
}

TEST(ProgramHelp, EndsWithHowTheProgramEnds) {
  struct Case {
    const char* program;
    std::vector<std::string> phrases;
  };
  const std::vector<Case> cases = {
      {"tarnhollow",
       {"Keys on the map", "S search", "C cast", "P drink", "H your", "L load",
        "/ a free Town Gate", "Esc save", "(in town only)", "space bar", "--save-dir"}},
      {"sodweave", {"Ctrl+Break", "*Break*"}},
      {"tidecell", {"Ctrl+Break", "*Break*"}},
      {"cinderpit", {"Ctrl+Break", "*Break*"}},
      {"dropvista", {"Ctrl+Break", "*Break*"}},
      {"emberchute", {"Ctrl+Break", "*Break*"}},
      {"snowcells", {"Ctrl+Break", "*Break*"}},
      {"glarebloom", {"Any key ends it."}},
      {"winglow", {"Escape", "ends it."}},
  };
  for (const Case& c : cases) {
    auto run = runProgram(c.program, {"--help"});
    EXPECT_EQ(run.exitStatus, 0) << c.program;
    // One blank line between paragraphs, never two.
    EXPECT_EQ(run.out.find("\n\n\n"), std::string::npos) << c.program << "\n" << run.out;
    const std::string end = epilogue(run.out);
    for (const std::string& phrase : c.phrases)
      EXPECT_NE(end.find(phrase), std::string::npos) << c.program << ": " << phrase << "\n"
                                                     << run.out;
    // Every line of the help, the options' too, fits an 80-column terminal.
    const std::string& help = run.out;
    size_t start = 0;
    while (start < help.size()) {
      size_t stop = help.find('\n', start);
      if (stop == std::string::npos) stop = help.size();
      EXPECT_LE(stop - start, 80u) << c.program << ": " << help.substr(start, stop - start);
      start = stop + 1;
    }
  }
}

// Each help speaks of its own program: only the game has a seed to record,
// and what an option needs is said in its description, not run into its
// name, so that the names column holds names and value types only.
TEST(ProgramHelp, SpeaksOfItsOwnOptionsOnly) {
  struct Case {
    const char* program;
    bool seed;
    bool keys;  // takes --keys and --key-delay
  };
  const std::vector<Case> cases = {{"tarnhollow", true, true},
                                   {"snowcells", false, true},
                                   {"cinderpit", false, true},
                                   {"glarebloom", false, true},
                                   {"winglow", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const auto run = runProgram(c.program, {"--help"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out.find("seed") != std::string::npos, c.seed) << run.out;
    EXPECT_EQ(run.out.find("Needs"), std::string::npos) << run.out;
    if (!c.keys) continue;
    const size_t delay = run.out.find("  --key-delay MS");
    ASSERT_NE(delay, std::string::npos) << run.out;
    // The name and its value type, then only blanks up to the description's
    // column.
    const std::string names = run.out.substr(delay, 30);
    EXPECT_EQ(names, "  --key-delay MS" + std::string(14, ' '));
    const size_t next = run.out.find("\n  --", delay + 1);
    const std::string description = run.out.substr(delay + 30, next - delay - 30);
    EXPECT_NE(description.find("(needs --keys)"), std::string::npos) << description;
  }
}

}  // namespace
