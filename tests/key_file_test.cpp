// The key script read as it is used: from a pipe, keys come when they are
// written, a pipe with no writer yet is waited for, and a fault ends it.
#include "host/key_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

using std::chrono::milliseconds;

struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    read = fds[0];
    write = fds[1];
  }
  ~Pipe() {
    if (read >= 0) close(read);
    if (write >= 0) close(write);
  }
  void put(std::string_view text) const {
    EXPECT_EQ(::write(write, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
};

std::unique_ptr<host::KeyFile> openOrFail(const std::string& path) {
  std::string error;
  auto file = host::KeyFile::open(path, error);
  EXPECT_TRUE(file) << error;
  return file;
}

std::string taken(host::KeyFile& file) {
  std::string keys;
  while (auto key = file.next()) keys += key->isBreak ? '!' : static_cast<char>(key->key.code);
  return keys;
}

TEST(KeyFile, APipeGivesItsKeysAsTheyAreWritten) {
  Pipe pipe;
  auto file = openOrFail("/dev/fd/" + std::to_string(pipe.read));
  EXPECT_EQ(taken(*file), "");
  EXPECT_TRUE(file->waiting());
  pipe.put("ab{Ent");
  file->wait(milliseconds(100));
  EXPECT_EQ(taken(*file), "ab");
  pipe.put("er}{Break}");
  file->wait(milliseconds(100));
  EXPECT_EQ(taken(*file), "\r!");
  EXPECT_TRUE(file->waiting());
  close(pipe.write);
  pipe.write = -1;
  file->wait(milliseconds(100));
  EXPECT_EQ(taken(*file), "");
  EXPECT_FALSE(file->waiting());
  EXPECT_FALSE(file->broken());
}

TEST(KeyFile, ANamedPipeWithNoWriterYetIsWaitedFor) {
  const auto path =
      std::filesystem::temp_directory_path() / ("suite-key-fifo-" + std::to_string(getpid()));
  std::filesystem::remove(path);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  auto file = openOrFail(path.string());  // does not wait for a writer
  file->wait(milliseconds(30));
  EXPECT_EQ(taken(*file), "");
  EXPECT_TRUE(file->waiting());  // not taken for the end
  std::filesystem::remove(path);
}

TEST(KeyFile, AFaultEndsTheScriptWhereItIsRead) {
  Pipe pipe;
  auto file = openOrFail("/dev/fd/" + std::to_string(pipe.read));
  pipe.put("xy\n z\xc1\x81 never read");
  file->wait(milliseconds(100));
  EXPECT_EQ(taken(*file), "xy z");
  EXPECT_TRUE(file->broken());
  EXPECT_FALSE(file->waiting());
  EXPECT_EQ(file->fault(),
            "/dev/fd/" + std::to_string(pipe.read) + ":2:3: text is not valid UTF-8");
}

TEST(KeyFile, TheHeadIsReadBeforeTheRunForTheSeed) {
  Pipe pipe;
  auto file = openOrFail("/dev/fd/" + std::to_string(pipe.read));
  pipe.put("{Seed 4.5}\nq");
  file->readHead();
  EXPECT_EQ(file->seed(), 4.5);
  EXPECT_EQ(taken(*file), "q");  // the key the head read is kept
}

}  // namespace
