// The screenshot as a user gets it: the picture of the run's last screen,
// and a clear refusal when it cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/palette.h"
#include "console/render.h"
#include "host/dump.h"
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

}  // namespace
