#include <gtest/gtest.h>

#include "console/window/viewport.h"
#include "platform/sdl_video/video_driver.h"

namespace {

using pc::window::Rect;
using pc::window::Size;
using sdl_video::WindowSize;

TEST(Letterbox, KeepsTheMonitorShapeCentred) {
  struct Case {
    Size output;
    Rect want;
  };
  const Case cases[] = {
      {{640, 480}, {0, 0, 640, 480}},        // exactly 4:3
      {{1280, 1024}, {0, 32, 1280, 960}},    // taller: bars above and below
      {{1920, 1080}, {240, 0, 1440, 1080}},  // wider: bars at the sides
      {{801, 480}, {80, 0, 640, 480}},      {{0, 480}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pc::window::letterbox(c.output), c.want) << c.output.w << "x" << c.output.h;
}

TEST(StartSize, ScaleOrTheLargestWholeMultipleThatFits) {
  struct Case {
    int scale;
    WindowSize desktop;
    WindowSize want;
    WindowSize base = {640, 480};
  };
  const Case cases[] = {
      {1, {1920, 1080}, {640, 480}},
      {3, {800, 600}, {640, 480}},     // larger than the desktop: cut down to fit
      {3, {1920, 1080}, {1280, 960}},  // the same
      {3, {0, 0}, {1920, 1440}},       // the desktop unknown: as asked
      {3, {320, 200}, {181, 136}},     // not even one: the largest 4:3 that fits
      {0, {1920, 1080}, {1280, 960}},  // room left for the title bar
      {0, {1280, 1024}, {1280, 960}},
      {0, {2560, 1440}, {1280, 960}},
      {0, {3840, 2160}, {2560, 1920}},
      {0, {800, 500}, {581, 436}},  // not even one: the largest 4:3 that fits
      {0, {0, 0}, {640, 480}},      // the desktop's size unknown
      // winglow's picture of 320 x 240 follows the same rule.
      {0, {1920, 1080}, {1280, 960}, {320, 240}},
      {0, {1366, 768}, {640, 480}, {320, 240}},
      {5, {1366, 768}, {640, 480}, {320, 240}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sdl_video::startSize(c.scale, c.desktop, c.base), c.want)
        << c.scale << " on " << c.desktop.w << "x" << c.desktop.h;
}

}  // namespace
