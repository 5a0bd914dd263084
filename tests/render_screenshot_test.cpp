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
#include "tests/png_reader.h"
#include "tests/program_runner.h"

namespace {

using testing_support::runProgram;

// Rebuilds a text-mode screen from its dump.
pc::ScreenModel screenFromDump(const std::string& dump) {
  std::istringstream in(dump);
  std::string line;
  pc::ScreenModel s;
  std::getline(in, line);
  EXPECT_EQ(std::sscanf(line.c_str(), "screen mode=%d cols=%d rows=%d", &s.mode, &s.cols, &s.rows),
            3);
  std::getline(in, line);  // the cursor
  std::getline(in, line);
  std::istringstream palette(line.substr(line.find(' ') + 1));
  for (auto& entry : s.attributePalette) {
    int v = 0;
    palette >> v;
    entry = static_cast<uint8_t>(v);
  }
  s.dac = pc::textModeDac();
  s.cells.assign(static_cast<size_t>(s.cols * s.rows), pc::Cell{});
  for (int row = 1; row <= s.rows && std::getline(in, line); ++row)
    for (int col = 1; col <= s.cols; ++col) {
      const unsigned v = std::stoul(line.substr(static_cast<size_t>(col - 1) * 4, 4), nullptr, 16);
      s.at(row, col) = pc::Cell{static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    }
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
TEST(Screenshot, UnwritablePathIsReportedWithStatus2) {
  const std::string missing =
      (std::filesystem::temp_directory_path() / "suite-no-such-dir" / "shot.png").string();
  const auto run = runProgram(
      "snowcells", {"--display=headless", "--passes=200", "--dump=-", "--screenshot=" + missing});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.err.find("cannot write the screenshot"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
  EXPECT_EQ(run.out.rfind("screen mode=0 cols=80 rows=50\n", 0), 0u) << run.out.substr(0, 80);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3 + 50);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
