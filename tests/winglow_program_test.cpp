// Whole runs of winglow on the memory surface, read back from its PNGs.
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/png_reader.h"
#include "tests/program_runner.h"
#include "winglow/rows.h"

namespace {

using testing_support::runProgram;

std::string TempPath(const std::string& name) {
  return testing_support::privateTempPath("winglow_" + name);
}

std::vector<uint8_t> ReadPng(const std::string& path, int& width, int& height) {
  testing_support::Picture p = testing_support::readPng(path);
  width = p.width;
  height = p.height;
  return p.rgb;
}

// The first frame at a fixed time, shot from the memory surface.
std::vector<uint8_t> FirstFrame(const std::string& format, int frames = 1) {
  const std::string path = TempPath(format + std::to_string(frames) + ".png");
  std::vector<std::string> args{"--display=headless", "--time=2.5",
                                "--frames=" + std::to_string(frames), "--screenshot=" + path};
  if (!format.empty()) args.push_back("--pixel-format=" + format);
  const auto run = runProgram("winglow", args);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  int w = 0, h = 0;
  std::vector<uint8_t> rgb = ReadPng(path, w, h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  return rgb;
}

// Each layout shows the 32-bit picture, less the bits it cannot hold.
TEST(WinglowProgramTest, EveryPixelFormatShowsTheSamePicture) {
  const std::vector<uint8_t> reference = FirstFrame("xrgb8888");
  ASSERT_EQ(reference.size(), 320u * 240 * 3);
  size_t lit = 0;
  for (uint8_t v : reference) lit += v != 0;
  EXPECT_GT(lit, 10000u) << "the first frame shows the flare";
  EXPECT_EQ(FirstFrame(""), reference) << "32 bits is the default";
  for (const winglow::PixelLayout& layout : winglow::kPixelLayouts) {
    const std::vector<uint8_t> shot = FirstFrame(layout.name);
    ASSERT_EQ(shot.size(), reference.size()) << layout.name;
    const uint32_t masks[3] = {layout.redMask, layout.greenMask, layout.blueMask};
    size_t wrong = 0;
    for (size_t i = 0; i < shot.size(); ++i) {
      const int bits = std::popcount(masks[i % 3]);
      uint32_t v = reference[i] >> (8 - bits);
      if (bits < 8) v = (v << (8 - bits)) | (v >> (2 * bits - 8));
      wrong += shot[i] != v;
    }
    EXPECT_EQ(wrong, 0u) << layout.name;
  }
}

// The window path through the same program, on the offscreen video driver.
TEST(WinglowProgramTest, AWindowShowsTheHeadlessPicture) {
  const std::vector<uint8_t> headless = FirstFrame("xrgb8888", 3);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // The GL drivers that SDL probes leave allocations behind when unloaded;
  // in a sanitizer build the leak checker would report them, not us.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  const std::string path = TempPath("window.png");
  const auto run = runProgram("winglow", {"--display=window", "--window", "--time=2.5",
                                          "--frames=3", "--screenshot=" + path});
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("ASAN_OPTIONS");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  int w = 0, h = 0;
  EXPECT_EQ(ReadPng(path, w, h), headless);
}

TEST(WinglowProgramTest, TheSecondFrameIsBlack) {
  const std::vector<uint8_t> second = FirstFrame("xrgb8888", 2);
  ASSERT_EQ(second.size(), 320u * 240 * 3);
  EXPECT_EQ(second, std::vector<uint8_t>(second.size(), 0));
}

TEST(WinglowProgramTest, RefusalsAndFailures) {
  // A display that cannot be opened: status -1, and nothing is shown.
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  const std::string shot = TempPath("none.png");
  std::filesystem::remove(shot);
  auto run = runProgram("winglow", {"--display=window", "--frames=1", "--screenshot=" + shot});
  EXPECT_EQ(run.exitStatus, 255);
  EXPECT_FALSE(std::filesystem::exists(shot));
  unsetenv("SDL_VIDEODRIVER");
  // No desktop at all (the runner clears DISPLAY): SDL's invisible fallback
  // display is no display either, so the program must not run unseen.
  run = runProgram("winglow", {"--window", "--frames=1", "--screenshot=" + shot});
  EXPECT_EQ(run.exitStatus, 255) << run.err;
  EXPECT_NE(run.err.find("there is no graphical desktop"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(shot));
  // A desktop named but not there: the message names the display tried.
  run = runProgram("winglow", {"--window", "--frames=1"}, {}, {"DISPLAY=:97"});
  EXPECT_EQ(run.exitStatus, 255) << run.err;
  EXPECT_NE(run.err.find("DISPLAY=:97"), std::string::npos) << run.err;

  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--display=terminal"}, 2},
      {{"--display=headless", "--dump=-"}, 2},
      {{"--display=headless", "--pixel-format=rgb332"}, 2},
      {{"--display=headless", "--frames=0"}, 2},
      {{"--display=headless", "--frames=3"}, 0},
      // The timer counts from the system's start: days on end, up to the
      // wrap of its 32-bit millisecond count.
      {{"--display=headless", "--frames=1", "--time=1000000"}, 0},
      {{"--display=headless", "--frames=1", "--time=4294968"}, 2},
      // A screenshot that cannot be written, as for every program of the suite.
      {{"--display=headless", "--frames=1", "--screenshot=/nonexistent-dir/shot.png"}, 2},
  };
  for (const Case& c : cases) {
    run = runProgram("winglow", c.args);
    EXPECT_EQ(run.exitStatus, c.status) << c.args.back() << run.err;
  }
}

// Refusals name their option and say what is wanted, in the suite's words.
TEST(WinglowProgramTest, RefusalsSayWhatIsWrong) {
  struct Case {
    std::string arg;
    std::string said;
  } cases[] = {
      {"--keys=x", "--keys does not apply to winglow"},
      {"--dump=-", "--dump does not apply to winglow"},
      {"--time=abc", "--time: wants seconds since the system started, 0 to 4294967.295, not 'abc'"},
      {"--display=terminal", "--display: wants one of auto, window, headless, not 'terminal'"},
      {"--pixel-format=rgb332", "--pixel-format: wants one of xrgb8888, "},
  };
  for (const Case& c : cases) {
    const auto run = runProgram("winglow", {"--display=headless", "--frames=1", c.arg});
    EXPECT_EQ(run.exitStatus, 2) << c.arg;
    EXPECT_NE(run.err.find("winglow: " + c.said), std::string::npos) << run.err;
  }
}

TEST(WinglowProgramTest, HelpListsOnlyWhatApplies) {
  const auto run = runProgram("winglow", {"--help"});
  EXPECT_EQ(run.exitStatus, 0);
  // Descriptions are wrapped to 80 columns: words are looked for in the
  // help read as running text.
  std::string text;
  for (char c : run.out)
    if (!std::isspace(static_cast<unsigned char>(c)) || (!text.empty() && text.back() != ' '))
      text += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
  for (const char* shown : {"--time T", "since the system started", "--pixel-format", "--window"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown;
  // No parser's type names and no blank lines at the end, as in the others.
  for (const char* hidden : {"--keys", "--dump", "terminal", "midnight", "FLOAT", "TEXT"})
    EXPECT_EQ(run.out.find(hidden), std::string::npos) << hidden;
  EXPECT_NE(run.out.substr(run.out.size() - 2), "\n\n");
}

}  // namespace
