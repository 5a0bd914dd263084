// What each program's --help says after its options: its keys, as the
// table F1 shows (for the effects and the flares, how they end).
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
       {"Keys:", "arrows", "search", "cast a spell", "drink a potion", "your record",
        "load a saved game", "Town Gate", "save and quit", "in town", "after a message",
        "--save-dir"}},
      {"sodweave", {"Ctrl+C", "Ctrl+Break", "*Break*"}},
      {"tidecell", {"Ctrl+C", "Ctrl+Break", "*Break*"}},
      {"cinderpit", {"Ctrl+C", "Ctrl+Break", "*Break*"}},
      {"dropvista", {"Ctrl+C", "Ctrl+Break", "*Break*"}},
      {"emberchute", {"Ctrl+C", "Ctrl+Break", "*Break*"}},
      {"snowcells", {"Ctrl+C", "Ctrl+Break", "*Break*"}},
      {"glarebloom", {"other keys", "end it"}},
      {"winglow", {"Escape", "ends it"}},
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
    // The keys are a table, one key a line: the key, then what it does;
    // every program has F1's list and F12's screenshot. The table, which F1
    // shows over the picture too, names no command-line option.
    for (const char* key : {"\n  F1   ", "\n  F12  "})
      EXPECT_NE(end.find(key), std::string::npos) << c.program << ": " << key << "\n" << end;
    size_t line = end.find('\n');
    while (line != std::string::npos && end.compare(line + 1, 2, "  ") == 0) {
      const size_t next = end.find('\n', line + 1);
      const std::string row = end.substr(line + 1, next - line - 1);
      EXPECT_EQ(row.find("--"), std::string::npos) << c.program << ": " << row;
      line = next;
    }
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
