// Loading a game through the prompt: what happens to the running game and to
// the file when the file cannot be used.
#include "game/save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "game/save_format.h"
#include "game/screen.h"
#include "tests/game_fixture.h"

namespace {

namespace fs = std::filesystem;

class LoadTest : public game_testing::GameFixture {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "load-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    g.saveDir = dir_.string();
  }
  void TearDown() override {
    ::chmod(dir_.c_str(), 0700);
    fs::remove_all(dir_);
  }

  // Runs `body` in a child process that cannot write to folders it does not
  // own, even when the tests run as root; returns the child's exit status.
  static int withoutRoot(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(100);
      _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
};

// A game is resumed once: a save in a folder where it cannot be deleted
// would come back again and again, so it is refused, kept and not loaded,
// and the message waits for the space bar like the others.
TEST_F(LoadTest, ASaveThatCannotBeRemovedIsKeptAndNotLoaded) {
  std::ifstream corpus(fs::path(SUITE_SOURCE_DIR) / "fuzz/corpus/save/level1-walked.sav",
                       std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(corpus), {});
  ASSERT_TRUE(game::parseSave(text));
  std::ofstream(dir_ / "hero.sav", std::ios::binary) << text;
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);

  const int status = withoutRoot([&] {
    keys("hero{Enter}");
    if (endStatusOf([&] { game::loadGame(g); }) == -1) return 1;  // no wait for Space
    if (rowText(game::kMessageRow) != "Save not loaded: it cannot be removed.") return 2;
    if (con.screen().at(game::kMessageRow, 1).attr != game::kLightRed) return 3;
    keys("hero{Enter}x ");
    if (endStatusOf([&] { game::loadGame(g); }) != -1) return 4;
    if (g.state.heroName != "Tess                " || g.state.gold != 0) return 5;
    return 0;
  });
  EXPECT_EQ(status, 0) << "1: no wait, 2: message, 3: colour, 4: Space, 5: game changed";
  std::ifstream in(dir_ / "hero.sav", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}

}  // namespace
