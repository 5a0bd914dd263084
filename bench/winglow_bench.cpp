// winglow's per-frame work against plain memory work on the same 320 x 240
// frame, measured in one run and printed as ratios at the end:
// - each row converter's throughput against memcpy of the frame;
// - one whole frame (clear, nine blends, convert) against a memset plus a
//   memcpy of the 307,200-byte buffer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "winglow/flare.h"
#include "winglow/pixels.h"
#include "winglow/rows.h"

namespace {

using namespace winglow;

constexpr size_t kFrameBytes = sizeof(int32_t) * kScreenPixels;

std::vector<int32_t> TestFrame() {
  std::vector<int32_t> frame(kScreenPixels);
  std::mt19937 random(1);
  for (auto& p : frame) p = static_cast<int32_t>(random() & 0x00FFFFFF);
  return frame;
}

void BM_Memcpy(benchmark::State& state) {
  const std::vector<int32_t> source = TestFrame();
  std::vector<uint8_t> target(kFrameBytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), kFrameBytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_Memcpy);

// Converts the frame row by row into a surface of the layout's row size.
void ConvertFrame(benchmark::State& state, RowConverter convert, int bytesPerPixel) {
  const std::vector<int32_t> source = TestFrame();
  const int pitch = kScreenWidth * bytesPerPixel;
  std::vector<uint8_t> target(static_cast<size_t>(pitch) * kScreenHeight);
  for (auto _ : state) {
    for (int y = 0; y < kScreenHeight; ++y)
      convert(source.data() + y * kScreenWidth, target.data() + y * pitch, kScreenWidth);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}

#define WINGLOW_CONVERTER(name, form, bytes) \
  void BM_##name(benchmark::State& state) {  \
    ConvertFrame(state, form, bytes);        \
  }                                          \
  BENCHMARK(BM_##name)

WINGLOW_CONVERTER(CopyRow32, CopyRow32, 4);
WINGLOW_CONVERTER(SwapRow32, SwapRow32, 4);
WINGLOW_CONVERTER(PackRow24, PackRow24, 3);
WINGLOW_CONVERTER(PackSwapRow24, PackSwapRow24, 3);
WINGLOW_CONVERTER(PackRow565, PackRow565, 2);
WINGLOW_CONVERTER(PackSwapRow565, PackSwapRow565, 2);
WINGLOW_CONVERTER(PackRow555, PackRow555, 2);
WINGLOW_CONVERTER(PackSwapRow555, PackSwapRow555, 2);
WINGLOW_CONVERTER(CopyRow32Sse2, row_forms::CopyRow32Sse2, 4);
WINGLOW_CONVERTER(PackRow24Plain, row_forms::PackRow24Plain, 3);
WINGLOW_CONVERTER(PackRow565Plain, row_forms::PackRow565Plain, 2);
WINGLOW_CONVERTER(PackRow565Sse2, row_forms::PackRow565Sse2, 2);
WINGLOW_CONVERTER(PackRow555Plain, row_forms::PackRow555Plain, 2);
WINGLOW_CONVERTER(PackRow555Sse2, row_forms::PackRow555Sse2, 2);

void BM_FrameBaselineMemsetMemcpy(benchmark::State& state) {
  std::vector<int32_t> buffer(kScreenPixels);
  std::vector<uint8_t> surface(kFrameBytes);
  for (auto _ : state) {
    std::memset(buffer.data(), 0, kFrameBytes);
    benchmark::ClobberMemory();
    std::memcpy(surface.data(), buffer.data(), kFrameBytes);
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameBaselineMemsetMemcpy);

// A drawn frame of the main loop at a time when all nine sprites are on
// screen, converted to a 32-bit surface as the frame does it.
void BM_WholeFrame(benchmark::State& state) {
  std::vector<int32_t> buffer(kScreenPixels);
  auto sprites = std::make_unique<FlareSprites>();
  MakeSprites(buffer.data(), *sprites);
  std::vector<uint8_t> surface(kFrameBytes);
  const float seconds = 4.0f;
  for (auto _ : state) {
    int counter = 0;  // an odd frame: drawn
    DrawFlareFrame(buffer.data(), *sprites, counter, seconds);
    for (int y = 0; y < kScreenHeight; ++y)
      CopyRow32(buffer.data() + y * kScreenWidth, surface.data() + y * kScreenWidth * 4,
                kScreenWidth);
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WholeFrame);

// Keeps each benchmark's time per iteration for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration)
        seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  auto time = [&](const std::string& name) {
    auto it = reporter.seconds.find("BM_" + name);
    return it == reporter.seconds.end() ? 0.0 : it->second;
  };
  const double memcpyTime = time("Memcpy");
  const bool avx2 = row_forms::HaveAvx2();
  std::printf("\nConverter throughput against memcpy of the frame (processor %s AVX2):\n",
              avx2 ? "has" : "lacks");
  struct Target {
    const char* name;
    double floor;
  } targets[] = {{"CopyRow32", 0.8},
                 {"PackRow565", avx2 ? 0.3 : 0.15},
                 {"PackSwapRow565", avx2 ? 0.3 : 0.15},
                 {"PackRow555", avx2 ? 0.3 : 0.15},
                 {"PackSwapRow555", 0},
                 {"PackRow24", avx2 ? 0.3 : 0.15},
                 {"SwapRow32", 0},
                 {"PackSwapRow24", 0},
                 {"CopyRow32Sse2", 0},
                 {"PackRow24Plain", 0},
                 {"PackRow565Plain", 0},
                 {"PackRow565Sse2", 0},
                 {"PackRow555Plain", 0},
                 {"PackRow555Sse2", 0}};
  for (const Target& t : targets) {
    const double converter = time(t.name);
    if (memcpyTime <= 0 || converter <= 0) continue;
    const double ratio = memcpyTime / converter;
    if (t.floor > 0)
      std::printf("  %-16s %5.2f x  (at least %.2f: %s)\n", t.name, ratio, t.floor,
                  ratio >= t.floor ? "met" : "MISSED");
    else
      std::printf("  %-16s %5.2f x\n", t.name, ratio);
  }
  const double baseline = time("FrameBaselineMemsetMemcpy"), frame = time("WholeFrame");
  if (baseline > 0 && frame > 0)
    std::printf("Whole frame against memset + memcpy: %.2f x  (at most 8, aim 4: %s)\n",
                frame / baseline, frame / baseline <= 8 ? "met" : "MISSED");
  return 0;
}
