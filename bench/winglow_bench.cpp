// winglow's per-frame work against plain memory work on the same 320 x 240
// frame, each in interleaved turns against its baseline (bench/turns.h):
// - each row converter's throughput against one memcpy of the frame;
// - one whole drawn frame (clear, nine blends, convert), over a spread of
//   times across the animation, against a memset plus a memcpy of the
//   307,200-byte buffer.
//
// Every source and target pair lies in one block, the target starting half
// a page past a page boundary from the source. Two buffers that meet at
// nearly the same offset within a 4 KiB page make every load look as if it
// depended on the store just made (glibc's memcpy then runs about ten times
// slower), which would flatter every ratio. Before timing anything the run
// checks that memcpy reaches a plausible bandwidth and fails otherwise.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/run_registered.h"
#include "bench/turns.h"
#include "winglow/flare.h"
#include "winglow/pixels.h"
#include "winglow/rows.h"

namespace {

using namespace winglow;

constexpr size_t kFrameBytes = sizeof(int32_t) * kScreenPixels;
constexpr int kTurns = 41;
constexpr int kFramesPerTurn = 150;
// Below this a memcpy of a frame that sits in the cache is out of order.
constexpr double kPlausibleBytesPerSecond = 8e9;

// A source frame and a target surface, placed apart as the header says.
class Placed {
 public:
  Placed() {
    constexpr size_t kPage = 4096;
    const size_t sourceSpan = (kFrameBytes + kPage - 1) / kPage * kPage;
    block_.reset(
        static_cast<uint8_t*>(std::aligned_alloc(kPage, sourceSpan + kFrameBytes + kPage)));
    source = reinterpret_cast<int32_t*>(block_.get());
    target = block_.get() + sourceSpan + kPage / 2;
    std::mt19937 random(1);
    for (size_t i = 0; i < kScreenPixels; ++i)
      source[i] = static_cast<int32_t>(random() & 0x00FFFFFF);
    std::memset(target, 0, kFrameBytes);
  }
  int32_t* source;
  uint8_t* target;

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, Free> block_;
};

void copyFrame(Placed& p) {
  for (int i = 0; i < kFramesPerTurn; ++i) {
    std::memcpy(p.target, p.source, kFrameBytes);
    benchmark::DoNotOptimize(p.target);
    benchmark::ClobberMemory();
  }
}

void convertFrame(Placed& p, RowConverter convert, int bytesPerPixel) {
  const int pitch = kScreenWidth * bytesPerPixel;
  for (int i = 0; i < kFramesPerTurn; ++i) {
    for (int y = 0; y < kScreenHeight; ++y)
      convert(p.source + y * kScreenWidth, p.target + y * pitch, kScreenWidth);
    benchmark::DoNotOptimize(p.target);
    benchmark::ClobberMemory();
  }
}

struct Converter {
  const char* name;
  RowConverter convert;
  int bytesPerPixel;
  double floor;  // the target, or 0 for a form shown for comparison only
};

std::vector<Converter> converters() {
  const bool avx2 = row_forms::HaveAvx2();
  const double floor = avx2 ? 0.8 : 0;
  return {{"CopyRow32", CopyRow32, 4, 0.8},
          {"PackRow565", PackRow565, 2, floor},
          {"PackSwapRow565", PackSwapRow565, 2, floor},
          {"PackRow555", PackRow555, 2, floor},
          {"PackSwapRow555", PackSwapRow555, 2, floor},
          {"PackRow24", PackRow24, 3, floor},
          {"PackSwapRow24", PackSwapRow24, 3, floor},
          {"SwapRow32", SwapRow32, 4, floor},
          {"CopyRow32Sse2", row_forms::CopyRow32Sse2, 4, 0},
          {"PackRow565Sse2", row_forms::PackRow565Sse2, 2, 0},
          {"PackRow555Sse2", row_forms::PackRow555Sse2, 2, 0},
          {"PackRow24Plain", row_forms::PackRow24Plain, 3, 0},
          {"PackRow565Plain", row_forms::PackRow565Plain, 2, 0}};
}

struct Line {
  std::string name;
  double ratio, floor, ceiling;
};
std::vector<Line> lines;

void ConverterAgainstMemcpy(benchmark::State& state, Converter c) {
  Placed p;
  double ratio = 0;
  for (auto _ : state)
    ratio = bench::medianOfTurns(
                kTurns, [&] { copyFrame(p); }, [&] { convertFrame(p, c.convert, c.bytesPerPixel); })
                .ratio;
  state.counters["vs_memcpy"] = ratio;
  lines.push_back({c.name, ratio, c.floor, 0});
}

// Drawn frames at times spread over a minute of the animation, each
// converted to a 32-bit surface as the frame does it, against a memset and a
// memcpy of the buffer.
void WholeFrameAgainstMemsetMemcpy(benchmark::State& state) {
  Placed p;
  auto sprites = std::make_unique<FlareSprites>();
  MakeSprites(p.source, *sprites);
  int frame = 0;
  auto baseline = [&] {
    for (int i = 0; i < kFramesPerTurn; ++i) {
      std::memset(p.source, 0, kFrameBytes);
      benchmark::ClobberMemory();
      std::memcpy(p.target, p.source, kFrameBytes);
      benchmark::DoNotOptimize(p.target);
      benchmark::ClobberMemory();
    }
  };
  auto drawn = [&] {
    for (int i = 0; i < kFramesPerTurn; ++i, ++frame) {
      int counter = 0;  // the next frame is odd: drawn
      const float seconds = 0.37f * static_cast<float>(frame % 160);
      DrawFlareFrame(p.source, *sprites, counter, seconds);
      for (int y = 0; y < kScreenHeight; ++y)
        CopyRow32(p.source + y * kScreenWidth, p.target + y * kScreenWidth * 4, kScreenWidth);
      benchmark::DoNotOptimize(p.target);
      benchmark::ClobberMemory();
    }
  };
  double cost = 0;
  for (auto _ : state) cost = 1 / bench::medianOfTurns(kTurns, baseline, drawn).ratio;
  state.counters["vs_memset_memcpy"] = cost;
  lines.push_back({"whole frame", cost, 0, 2});
}

// The memcpy baseline must run at a bandwidth a cached copy reaches.
bool plausibleMemcpy(double& bytesPerSecond) {
  Placed p;
  const double seconds = bench::medianOfTurns(
                             kTurns, [&] { copyFrame(p); }, [&] { copyFrame(p); })
                             .baselineSeconds;
  bytesPerSecond = static_cast<double>(kFrameBytes) * kFramesPerTurn / seconds;
  return bytesPerSecond >= kPlausibleBytesPerSecond;
}

}  // namespace

int main(int argc, char** argv) {
  double bandwidth = 0;
  if (!plausibleMemcpy(bandwidth)) {
    std::fprintf(stderr,
                 "memcpy of a frame reaches only %.1f GB/s (at least %.0f expected): the "
                 "baseline is not fair, so no ratio is\n",
                 bandwidth / 1e9, kPlausibleBytesPerSecond / 1e9);
    return 1;
  }
  for (const Converter& c : converters())
    benchmark::RegisterBenchmark(c.name, ConverterAgainstMemcpy, c)->Iterations(1);
  benchmark::RegisterBenchmark("WholeFrame", WholeFrameAgainstMemsetMemcpy)->Iterations(1);
  if (!bench::runRegistered(argc, argv)) return 1;

  std::printf("\nmemcpy of a frame: %.1f GB/s; processor %s AVX2\n", bandwidth / 1e9,
              row_forms::HaveAvx2() ? "has" : "lacks");
  std::printf("medians of %d turns of %d frames each:\n", kTurns, kFramesPerTurn);
  for (const Line& l : lines) {
    if (l.ceiling > 0) {
      std::printf("  %-16s %5.2f x memset + memcpy (at most %.1f: %s)\n", l.name.c_str(), l.ratio,
                  l.ceiling, l.ratio <= l.ceiling ? "met" : "MISSED");
    } else if (l.floor > 0) {
      std::printf("  %-16s %5.2f of memcpy (at least %.1f: %s)\n", l.name.c_str(), l.ratio, l.floor,
                  l.ratio >= l.floor ? "met" : "MISSED");
    } else {
      std::printf("  %-16s %5.2f of memcpy\n", l.name.c_str(), l.ratio);
    }
  }
  return 0;
}
