// What a path stands for: one file however it is named, through any link,
// whether it exists yet or not; devices are never one file with anything.
#include "host/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/program_runner.h"

namespace {

namespace fs = std::filesystem;

TEST(Paths, OneFileHoweverItIsNamed) {
  const fs::path dir = testing_support::privateTempPath("paths");
  // The folder's name carries only the process id, so a reused id could find an earlier run's
  // links here, and creating them again would throw.
  fs::remove_all(dir);
  fs::create_directories(dir / "sub");
  std::ofstream(dir / "file") << "x";
  std::ofstream(dir / "other") << "y";
  fs::create_hard_link(dir / "file", dir / "hard");
  // A relative target resolves from the link's own folder, not the working directory; "chain"
  // reaches "file" in two steps, and "dangling" names a file that is never created.
  fs::create_symlink("file", dir / "link");
  fs::create_symlink("link", dir / "chain");
  fs::create_symlink("sub/new", dir / "dangling");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_symlink("pipe", dir / "pipe-link");
  auto in = [&](const char* name) { return (dir / name).string(); };
  struct Case {
    std::string a, b;
    bool same;
  };
  // "dangling" and "new" both end in a missing file called new, yet differ: the first stands for
  // sub/new. A device or "-" does not match even itself.
  const Case cases[] = {
      {in("file"), in("file"), true},
      {in("file"), in("sub/../file"), true},
      {in("file"), in("hard"), true},
      {in("file"), in("chain"), true},
      {in("file"), in("other"), false},
      {in("new"), in("sub/../new"), true},  // neither there yet
      {in("dangling"), in("sub/new"), true},
      {in("dangling"), in("new"), false},
      {in("file"), in("new"), false},
      {in("pipe"), in("pipe-link"), true},
      {"/dev/null", "/dev/null", false},
      {"-", "-", false},
  };
  // Asked in both orders, since the answer must not depend on which path comes first.
  for (const Case& c : cases) {
    EXPECT_EQ(host::sameFile(c.a, c.b), c.same) << c.a << " and " << c.b;
    EXPECT_EQ(host::sameFile(c.b, c.a), c.same) << c.b << " and " << c.a;
  }
  EXPECT_EQ(host::linkTarget(in("dangling")), in("sub/new"));
  EXPECT_EQ(host::linkTarget(in("file")), in("file"));
  fs::remove_all(dir);
}

}  // namespace
