// glarebloom run whole: the pictures it leaves for a fixed time of day.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/png_reader.h"
#include "tests/program_runner.h"

namespace {

using testing_support::runProgram;
using testing_support::writeTempFile;

using testing_support::Picture;

// A load error is recorded as a non-fatal failure and the picture is still returned, so a caller
// that depends on its size has to check that itself.
Picture readPng(const std::string& path) {
  Picture p = testing_support::readPng(path);
  if (!p.error.empty()) ADD_FAILURE() << p.error;
  return p;
}

// Runs glarebloom headless and returns the picture it leaves.
Picture runAndShoot(const std::vector<std::string>& extra) {
  const std::string shot = writeTempFile("glarebloom.png", "");
  // Every run here is headless and writes its screenshot to the temporary path; the caller's
  // options follow, and they decide the time and what ends the run.
  std::vector<std::string> args = {"--display=headless", "--screenshot=" + shot};
  args.insert(args.end(), extra.begin(), extra.end());
  const auto run = runProgram("glarebloom", args);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  return readPng(shot);
}

// Counts pixels, not bytes: the three channels are compared together, so a pixel that differs in
// red and in blue adds one. Buffers of unequal length give SIZE_MAX, which cannot pass for a
// match. Width and height are not compared.
size_t differingPixels(const Picture& a, const Picture& b) {
  if (a.rgb.size() != b.rgb.size()) return SIZE_MAX;
  size_t n = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3)
    n += !std::equal(&a.rgb[i], &a.rgb[i] + 3, &b.rgb[i]);
  return n;
}

// The time in the file name is the one passed as --time by the tests that expect an exact match.
const std::string kReference =
    std::string(SUITE_SOURCE_DIR) + "/tests/data/glarebloom_t1000.45.png";

TEST(Glarebloom, FirstFrameForAFixedTime) {
  const Picture expected = readPng(kReference);
  ASSERT_EQ(expected.width, 320);
  ASSERT_EQ(expected.height, 200);
  const Picture got = runAndShoot({"--time=1000.45", "--frames=1"});
  EXPECT_EQ(got.width, 320);
  EXPECT_EQ(got.height, 200);
  EXPECT_EQ(differingPixels(got, expected), 0u);
}

TEST(Glarebloom, AKeyEndsTheRunAfterTheFrameIsShown) {
  const std::string keys = writeTempFile("keys.txt", "x");
  // No --frames limit is given, so the scripted x is what has to end the run.
  const Picture got = runAndShoot({"--time=1000.45", "--keys=" + keys});
  EXPECT_EQ(differingPixels(got, readPng(kReference)), 0u);
}

TEST(Glarebloom, EvenFramesAreBlack) {
  const Picture got = runAndShoot({"--time=1000.45", "--frames=2"});
  // This must hold before the scan below, because all_of is true for an empty range.
  ASSERT_EQ(got.rgb.size(), 320u * 200u * 3u);
  EXPECT_TRUE(std::all_of(got.rgb.begin(), got.rgb.end(), [](uint8_t v) { return v == 0; }));
}

TEST(Glarebloom, DifferentTimesShowDifferentPictures) {
  // Three frames stop the run on an odd one. An even frame would be black and so differ from the
  // reference whatever the time.
  const Picture other = runAndShoot({"--time=1003.15", "--frames=3"});
  EXPECT_GT(differingPixels(other, readPng(kReference)), 1000u);
}

}  // namespace
