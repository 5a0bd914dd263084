// Replacing a save on disk never leaves a torn file or loses the old one, and
// reading one is bounded and never waits on something that is not a file.
#include "game/save_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "save-file-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& e : fs::directory_iterator(dir_)) all.push_back(e.path().filename().string());
    std::sort(all.begin(), all.end());
    return all;
  }

  fs::path dir_;
};

TEST_F(SaveFileTest, ReplacingPutsTheNewTextInPlaceAndLeavesNothingElse) {
  write("hero.sav", "old game");
  std::string error;
  ASSERT_TRUE(game::replaceFile(path("hero.sav"), "new game\r\n", &error)) << error;
  EXPECT_EQ(read("hero.sav"), "new game\r\n");
  EXPECT_EQ(names(), std::vector<std::string>{"hero.sav"});
}

// A disk that fills up mid-write: the child may write only 100 bytes.
TEST_F(SaveFileTest, AWriteThatRunsOutOfRoomKeepsTheOldSaveWhole) {
  write("hero.sav", "old game");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool ok = game::replaceFile(path("hero.sav"), std::string(5000, 'x'));
    _exit(ok ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a short write was reported as a success";
  EXPECT_EQ(read("hero.sav"), "old game");
  EXPECT_EQ(names(), std::vector<std::string>{"hero.sav"});
}

TEST_F(SaveFileTest, ATargetThatCannotBeReplacedFailsAndCleansUp) {
  fs::create_directory(path("hero.sav"));
  write("hero.sav/keep", "x");
  std::string error;
  EXPECT_FALSE(game::replaceFile(path("hero.sav"), "new game", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(names(), std::vector<std::string>{"hero.sav"});
  EXPECT_FALSE(game::replaceFile(path("no-such-folder/hero.sav"), "new game"));
}

TEST_F(SaveFileTest, ReadingIsBoundedAndTurnsAwayWhatIsNotAFile) {
  write("small.sav", "abc");
  write("exact.sav", std::string(64, 'a'));
  write("large.sav", std::string(65, 'a'));
  fs::create_directory(path("folder.sav"));
  ASSERT_EQ(mkfifo(path("pipe.sav").c_str(), 0600), 0);

  struct Case {
    std::string name;
    game::ReadStatus status;
    std::size_t size;
  };
  for (const Case& c :
       {Case{"small.sav", game::ReadStatus::Ok, 3}, Case{"exact.sav", game::ReadStatus::Ok, 64},
        Case{"large.sav", game::ReadStatus::TooLarge, 0},
        Case{"missing.sav", game::ReadStatus::Missing, 0},
        Case{"folder.sav", game::ReadStatus::Missing, 0},
        Case{"pipe.sav", game::ReadStatus::Missing, 0}}) {
    game::FileRead r = game::readFileBounded(path(c.name), 64);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.bytes.size(), c.size) << c.name;
  }
}

}  // namespace
