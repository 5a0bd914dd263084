// The cost of one flare frame (clear, seven blends, copy to the display)
// against the plainest whole-frame work: a 64,000-byte memset and memcpy.
// Compare the two times of one run; the frame should stay within a few
// times the baseline.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "flare/animation.h"

namespace {

void BM_FrameBaselineMemsetMemcpy(benchmark::State& state) {
  std::vector<uint8_t> offscreen(flare::kFrameBytes), display(flare::kFrameBytes);
  for (auto _ : state) {
    std::memset(offscreen.data(), 0, offscreen.size());
    benchmark::ClobberMemory();
    std::memcpy(display.data(), offscreen.data(), offscreen.size());
    benchmark::DoNotOptimize(display.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameBaselineMemsetMemcpy);

void BM_ComposeFlareFrame(benchmark::State& state) {
  auto sprites = std::make_unique<flare::Sprites>();
  for (flare::SpriteKind kind : flare::kSpriteKinds) (*sprites)[kind] = flare::computeSprite(kind);
  auto offscreen = std::make_unique<flare::OffscreenFrame>();
  std::vector<uint8_t> display(flare::kFrameBytes);
  flare::Graphics graphics(display.data());
  // A time at which all seven elements are on screen.
  const flare::FlareLayout layout = flare::layoutFlare(1000.0f);
  for (auto _ : state) {
    flare::composeFrame(graphics, *offscreen, *sprites, layout, 1);
    graphics.SetVideoSeg(graphics.displayFrame());
    graphics.putImage(0, 0, offscreen->imageBlock());
    benchmark::DoNotOptimize(display.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposeFlareFrame);

}  // namespace

BENCHMARK_MAIN();
