// The screenshot as a user gets it: the picture of the run's last screen,
// and a clear refusal when it cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "console/palette.h"
#include "console/render.h"
#include "host/dump.h"
#include "host/screenshot.h"
#include "tests/png_reader.h"
#include "tests/program_runner.h"

namespace {

using testing_support::runProgram;

// Rebuilds a text-mode screen from its dump.
pc::ScreenModel screenFromDump(const std::string& dump) {
  pc::ScreenModel s;
  std::string error;
  EXPECT_TRUE(host::readScreenDump(dump, s, error)) << error;
  return s;
}

std::vector<uint8_t> readPng(const std::string& path, int& width, int& height) {
  testing_support::Picture p = testing_support::readPng(path);
  width = p.width;
  height = p.height;
  return p.rgb;
}

TEST(Screenshot, HoldsTheLastScreenPixelForPixel) {
  const std::string shot = testing_support::writeTempFile("shot.png", "");
  const auto run = runProgram(
      "snowcells", {"--display=headless", "--passes=3000", "--dump=-", "--screenshot=" + shot});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  int width = 0, height = 0;
  const std::vector<uint8_t> rgb = readPng(shot, width, height);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 400);

  std::vector<uint32_t> want;
  pc::renderScreen(screenFromDump(run.out), want);
  ASSERT_EQ(rgb.size(), want.size() * 3);
  int differing = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    const uint32_t got = 0xFF000000u | (uint32_t{rgb[i * 3]} << 16) |
                         (uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
    differing += got != want[i];
  }
  EXPECT_EQ(differing, 0);
  // The snow is grey on black: both must be there.
  EXPECT_NE(std::count(want.begin(), want.end(), 0xFF555555u), 0);
  EXPECT_NE(std::count(want.begin(), want.end(), 0xFF000000u), 0);
}

// A screenshot that cannot be written is reported and gives status 2, but
// the run itself is not disturbed: its dump still comes out whole.
TEST(Screenshot, UnwritablePathIsRefusedBeforeTheRun) {
  const std::string missing =
      (std::filesystem::temp_directory_path() / "suite-no-such-dir" / "shot.png").string();
  const auto run = runProgram(
      "snowcells", {"--display=headless", "--passes=200", "--dump=-", "--screenshot=" + missing});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.err.find("--screenshot: cannot write " + missing), std::string::npos) << run.err;
  // Nothing ran, so nothing was dumped.
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// The screenshot key's files: numbered in their folder, never over a file
// that is there (whatever made it), and the same picture as --screenshot.
TEST(Screenshot, TheKeysFilesAreNumberedAndNeverOverwrite) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(testing_support::privateTempPath("shots"));
  fs::remove_all(folder);
  fs::create_directories(folder);
  {
    std::ofstream other(folder / "tarnhollow-002.png");
    other << "not ours";
  }
  pc::ScreenModel screen;
  screen.at(1, 1) = pc::Cell{'A', 0x1E};
  for (int i = 0; i < 16; ++i)
    screen.attributePalette[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  for (int i = 0; i < 64; ++i) screen.dac[static_cast<size_t>(i)] = pc::egaColour(i);
  const std::vector<std::string> said = {
      host::saveNumberedScreenshot(screen, folder.string(), "tarnhollow"),
      host::saveNumberedScreenshot(screen, folder.string(), "tarnhollow")};
  EXPECT_NE(said[0].find("saved "), std::string::npos) << said[0];
  EXPECT_NE(said[0].find("tarnhollow-001.png"), std::string::npos) << said[0];
  EXPECT_NE(said[1].find("tarnhollow-003.png"), std::string::npos) << said[1];
  std::ifstream kept(folder / "tarnhollow-002.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not ours");

  const std::string reference = (folder / "reference.png").string();
  std::string error;
  ASSERT_TRUE(host::writeScreenshot(screen, reference, error)) << error;
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  EXPECT_EQ(readPng((folder / "tarnhollow-001.png").string(), w1, h1), readPng(reference, w2, h2));
  EXPECT_EQ(w1, 640);
  EXPECT_EQ(h1, 400);
  // A folder that cannot be written says so and leaves nothing behind.
  const std::string refused = host::saveNumberedScreenshot(screen, "/proc", "tarnhollow");
  EXPECT_EQ(refused.rfind("screenshot not saved: ", 0), 0u) << refused;
  fs::remove_all(folder);
}

// Where the key saves: the pictures folder the desktop names, else
// ~/Pictures, else the current folder.
TEST(Screenshot, TheKeySavesInThePicturesFolder) {
  namespace fs = std::filesystem;
  const fs::path home = fs::path(testing_support::privateTempPath("home"));
  fs::remove_all(home);
  fs::create_directories(home / "Elsewhere");
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_PICTURES_DIR");
  EXPECT_EQ(host::screenshotFolder(), ".");
  fs::create_directories(home / "Pictures");
  EXPECT_EQ(host::screenshotFolder(), (home / "Pictures").string());
  setenv("XDG_PICTURES_DIR", (home / "Elsewhere").c_str(), 1);
  EXPECT_EQ(host::screenshotFolder(), (home / "Elsewhere").string());
  setenv("XDG_PICTURES_DIR", (home / "Missing").c_str(), 1);
  EXPECT_EQ(host::screenshotFolder(), (home / "Pictures").string());
  unsetenv("XDG_PICTURES_DIR");
  // The home folder is said as ~.
  pc::ScreenModel screen;
  EXPECT_EQ(host::saveNumberedScreenshot(screen, host::screenshotFolder(), "snowcells"),
            "saved ~/Pictures/snowcells-001.png");
  setenv("HOME", oldHome.c_str(), 1);
  fs::remove_all(home);
}

}  // namespace
