#include "console/frame_blend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The blend is of frames, not presents: a run of an even number of
// consecutive frames (the ones since the last take, joined by the one
// before where they are odd), each frame counted once however often it was
// presented.
TEST(FrameBlend, BlendsAnEvenRunOfFramesEachCountedOnce) {
  const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u, grey = 0xFF808080u;
  pc::FrameBlend blend;
  EXPECT_TRUE(blend.take().empty());
  EXPECT_TRUE(blend.add({white, black}));
  EXPECT_EQ(blend.take(), (std::vector<uint32_t>{white, black}));  // nothing before it
  EXPECT_TRUE(blend.add({black, black}));
  EXPECT_FALSE(blend.add({black, black}));                        // presented again: the same frame
  EXPECT_EQ(blend.take(), (std::vector<uint32_t>{grey, black}));  // with the frame before
  EXPECT_FALSE(blend.add({black, black}));
  EXPECT_FALSE(blend.pending());
  EXPECT_TRUE(blend.take().empty());
  blend.add({white, 0xFF030303u});
  blend.add({black, 0xFF000000u});
  blend.add({white, 0xFF060606u});
  // Three frames and the one before them: (0 + 255 + 0 + 255) / 4 and
  // (0 + 3 + 0 + 6) / 4.
  EXPECT_EQ(blend.take(), (std::vector<uint32_t>{grey, 0xFF020202u}));
  blend.add({white, white, white});  // a new size starts afresh
  EXPECT_EQ(blend.take(), (std::vector<uint32_t>{white, white, white}));
}

// A flare that is black every other frame, each frame presented twice (at
// the retrace, then after its copy), taken by a display at paces of its
// own: every take is the same half-lit picture, never the black frame and
// never a third or two thirds of the light.
TEST(FrameBlend, AnAlternationBlendsSteadyAtAnyPace) {
  const uint32_t lit = 0xFFC8C8C8u, black = 0xFF000000u, half = 0xFF646464u;
  // How many presents come between two takes, turn by turn.
  const std::vector<std::vector<int>> paces = {{1}, {2}, {3}, {1, 2}, {2, 3, 1}, {5}, {7, 1, 4}};
  for (const auto& pace : paces) {
    pc::FrameBlend blend;
    int presents = 0;
    std::vector<uint32_t> taken;
    for (int turn = 0; turn < 40; ++turn) {
      for (int n = 0; n < pace[static_cast<size_t>(turn) % pace.size()]; ++n, ++presents) {
        const int frame = (presents + 1) / 2;  // 0, 1, 1, 2, 2, 3, 3, ...
        blend.add({frame % 2 ? lit : black});
      }
      const std::vector<uint32_t>& picture = blend.take();
      if (!picture.empty()) taken.push_back(picture[0]);
    }
    ASSERT_GT(taken.size(), 2u);
    for (size_t i = 1; i < taken.size(); ++i)
      EXPECT_EQ(taken[i], half) << "take " << i << " at a pace of " << testing::PrintToString(pace);
  }
}
