// Replacing a save on disk never leaves a torn file or loses the old one, and
// reading one is bounded and never waits on something that is not a file.
#include "game/save_file.h"

#include <fcntl.h>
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

// A save killed half-way leaves its temporary file behind. The next save into
// the folder removes those whose writing process is gone, and nothing else:
// not a save still being written, not a file of another form of name, not
// a folder or a link that happens to have such a name.
TEST_F(SaveFileTest, ASaveRemovesTheTemporariesOfWritersThatAreGone) {
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone);
  const std::string alive = std::to_string(getpid());

  const std::vector<std::string> stale = {".hero.sav." + dead + ".0.tmp",
                                          ".other1.sav." + dead + ".17.tmp"};
  std::vector<std::string> kept = {
      ".hero.sav." + alive + ".0.tmp",  // this process: still writing
      ".hero.sav.1.0.tmp",              // process 1 always runs
      ".hero.sav." + dead + ".0.tmp.bak",
      ".Hero.sav." + dead + ".0.tmp",
      ".hero.txt." + dead + ".0.tmp",
      ".toolongname.sav." + dead + ".0.tmp",
      ".hero.sav." + dead + ".100.tmp",
      ".hero.sav.0" + dead + ".0.tmp",
      ".hero.sav." + dead + "x.0.tmp",
      "hero.sav." + dead + ".0.tmp",
      "notes.txt",
  };
  // Every file is two minutes old, but for one written a moment ago.
  auto age = [&](const std::string& name) {
    const timespec old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    ::utimensat(AT_FDCWD, path(name).c_str(), old, AT_SYMLINK_NOFOLLOW);
  };
  for (const std::string& name : stale) write(name, "half a save");
  for (const std::string& name : kept) write(name, "keep me");
  for (const std::string& name : stale) age(name);
  for (const std::string& name : kept) age(name);
  kept.push_back(".fresh.sav." + dead + ".0.tmp");
  write(kept.back(), "perhaps another machine's");
  kept.push_back(".dir.sav." + dead + ".1.tmp");
  fs::create_directory(path(kept.back()));
  kept.push_back(".link.sav." + dead + ".2.tmp");
  fs::create_symlink("notes.txt", path(kept.back()));

  ASSERT_TRUE(game::replaceFile(path("hero.sav"), "new game"));
  kept.push_back("hero.sav");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(names(), kept);
  EXPECT_EQ(read("notes.txt"), "keep me");
}

TEST_F(SaveFileTest, ReplacingKeepsTheModeOfTheFileItReplaces) {
  for (mode_t mode : {0600, 0640, 0664, 0444}) {
    fs::remove(path("hero.sav"));
    write("hero.sav", "old game");
    ASSERT_EQ(::chmod(path("hero.sav").c_str(), mode), 0);
    ASSERT_TRUE(game::replaceFile(path("hero.sav"), "new game"));
    struct stat info {};
    ASSERT_EQ(::stat(path("hero.sav").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, mode) << std::oct << mode;
    EXPECT_EQ(read("hero.sav"), "new game");
  }
  // A new save gets the mode any new file gets.
  fs::remove(path("hero.sav"));
  const mode_t before = ::umask(022);
  ASSERT_TRUE(game::replaceFile(path("hero.sav"), "new game"));
  ::umask(before);
  struct stat info {};
  ASSERT_EQ(::stat(path("hero.sav").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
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
