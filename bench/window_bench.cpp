// The window must not slow a program down: the same snow steps run in a
// window and unseen, in one run, and their rates are compared. And the
// window's picture redraws only the cells that changed.
//
// Runs on SDL's off-screen video driver, so no X server is needed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/snow_steps.h"
#include "console/console.h"
#include "console/headless/headless_display.h"
#include "console/window/sdl_display.h"

namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<pc::window::SdlDisplay> openWindow() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  auto display = pc::window::SdlDisplay::open({"window_bench", 1, false}, error);
  if (!display) std::fprintf(stderr, "window_bench: %s\n", error.c_str());
  return display;
}

void BM_SnowStepsWindowVsHeadless(benchmark::State& state) {
  auto window = openWindow();
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  pc::HeadlessDisplay headless;
  pc::SystemClock clock;
  pc::Console unseen(headless, clock);
  pc::Console shown(*window, clock);
  unseen.setTextSize(80, 50);
  shown.setTextSize(80, 50);
  long long unseenSteps = 0, shownSteps = 0;
  double unseenSeconds = 0, shownSeconds = 0;
  std::vector<double> ratios;
  const long long cellsBefore = window->picture().cellsRedrawn();
  const long long drawsBefore = window->draws();
  for (auto _ : state) {
    // Short turns, alternating, so that a change in the machine's load hits
    // both alike; the median of the turns' ratios passes over the turns that
    // another program disturbed.
    for (int round = 0; round < 10; ++round) {
      const auto t0 = Clock::now();
      const long long a = bench::snowSteps(unseen, std::chrono::milliseconds(100));
      const auto t1 = Clock::now();
      const long long b = bench::snowSteps(shown, std::chrono::milliseconds(100));
      const auto t2 = Clock::now();
      const double sa = std::chrono::duration<double>(t1 - t0).count();
      const double sb = std::chrono::duration<double>(t2 - t1).count();
      unseenSteps += a;
      shownSteps += b;
      unseenSeconds += sa;
      shownSeconds += sb;
      ratios.push_back((static_cast<double>(b) / sb) / (static_cast<double>(a) / sa));
    }
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["headless_steps_per_s"] = static_cast<double>(unseenSteps) / unseenSeconds;
  state.counters["window_steps_per_s"] = static_cast<double>(shownSteps) / shownSeconds;
  state.counters["window_vs_headless"] = ratios[ratios.size() / 2];
  state.counters["window_draws_per_s"] =
      static_cast<double>(window->draws() - drawsBefore) / shownSeconds;
  state.counters["cells_redrawn_per_step"] =
      static_cast<double>(window->picture().cellsRedrawn() - cellsBefore) /
      static_cast<double>(shownSteps);
}
BENCHMARK(BM_SnowStepsWindowVsHeadless)->Iterations(3)->Unit(benchmark::kMillisecond);

// The window's picture after a few cells changed, against after every cell
// changed: the cells redrawn per update and what each update costs.
void BM_PictureRedrawsChangedCells(benchmark::State& state) {
  pc::HeadlessDisplay display;
  pc::SystemClock clock;
  pc::Console con(display, clock);
  con.setTextSize(80, 50);
  pc::PixelPicture picture;
  picture.update(con.screen());  // the first update draws everything
  constexpr int kFew = 16;
  long long updates = 0, fewCells = 0, allCells = 0;
  double fewSeconds = 0, allSeconds = 0;
  char glyph = 'a';
  for (auto _ : state) {
    glyph = glyph == 'z' ? 'a' : static_cast<char>(glyph + 1);
    for (int i = 0; i < kFew; ++i) {
      con.locate(1 + con.random().pick(50), 1 + con.random().pick(80));
      con.printText(std::string_view(&glyph, 1));
    }
    long long before = picture.cellsRedrawn();
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(picture.update(con.screen()));
    auto t1 = Clock::now();
    fewSeconds += std::chrono::duration<double>(t1 - t0).count();
    fewCells += picture.cellsRedrawn() - before;

    con.setColor(1 + static_cast<int>(updates % 15), 0);
    con.clearWindow();
    before = picture.cellsRedrawn();
    t0 = Clock::now();
    benchmark::DoNotOptimize(picture.update(con.screen()));
    t1 = Clock::now();
    allSeconds += std::chrono::duration<double>(t1 - t0).count();
    allCells += picture.cellsRedrawn() - before;
    ++updates;
  }
  const auto n = static_cast<double>(updates);
  state.counters["cells_per_update_few"] = static_cast<double>(fewCells) / n;
  state.counters["cells_per_update_all"] = static_cast<double>(allCells) / n;
  state.counters["update_time_few_vs_all"] = fewSeconds / allSeconds;
}
BENCHMARK(BM_PictureRedrawsChangedCells)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
