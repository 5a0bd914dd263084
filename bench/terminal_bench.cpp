// The terminal must not slow a program down: the same snow steps run on
// the terminal back-end, writing into a pseudo-terminal that a thread
// drains, and unseen, in one run, and their rates are compared. Also: the
// bytes a changed cell costs, and what a frame costs to encode.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "bench/snow_steps.h"
#include "console/console.h"
#include "console/headless/headless_display.h"
#include "console/terminal/cell_picture.h"
#include "console/terminal/frame_encoder.h"
#include "console/terminal/terminal_backend.h"
#include "console/terminal/terminal_display.h"

namespace {

using Steady = std::chrono::steady_clock;

// A pseudo-terminal whose output is read away as fast as it comes.
struct DrainedPty {
  int master = -1, slave = -1;
  std::atomic<bool> running{true};
  std::atomic<long long> bytes{0};
  std::thread reader;
  DrainedPty() {
    winsize size{60, 100, 0, 0};
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return;
    reader = std::thread([this] {
      char buffer[65536];
      while (running) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes += n;
      }
    });
  }
  ~DrainedPty() {
    running = false;
    if (reader.joinable()) reader.join();
    close(master);
    close(slave);
  }
};

void BM_SnowStepsTerminalVsHeadless(benchmark::State& state) {
  DrainedPty pty;
  std::string error;
  auto display = pc::makeTerminalDisplay(pty.slave, pty.slave, pc::ColourMode::TrueColour, error);
  if (!display) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto& terminal = dynamic_cast<pc::TerminalDisplay&>(*display);
  pc::HeadlessDisplay headless;
  pc::SystemClock clock;
  pc::Console unseen(headless, clock);
  pc::Console shown(*display, clock);
  unseen.setTextSize(80, 50);
  shown.setTextSize(80, 50);
  shown.presentNow();  // the first frame draws everything; not counted
  const long long bytesBefore = terminal.bytesWritten();
  const long long cellsBefore = terminal.cellsWritten();
  long long unseenSteps = 0, shownSteps = 0;
  double unseenSeconds = 0, shownSeconds = 0;
  for (auto _ : state) {
    // Alternate, so that a change in the machine's load hits both alike.
    for (int round = 0; round < 2; ++round) {
      auto t0 = Steady::now();
      unseenSteps += bench::snowSteps(unseen, std::chrono::milliseconds(250));
      auto t1 = Steady::now();
      shownSteps += bench::snowSteps(shown, std::chrono::milliseconds(250));
      auto t2 = Steady::now();
      unseenSeconds += std::chrono::duration<double>(t1 - t0).count();
      shownSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
  }
  const double unseenRate = static_cast<double>(unseenSteps) / unseenSeconds;
  const double shownRate = static_cast<double>(shownSteps) / shownSeconds;
  state.counters["headless_steps_per_s"] = unseenRate;
  state.counters["terminal_steps_per_s"] = shownRate;
  state.counters["terminal_vs_headless"] = shownRate / unseenRate;
  const auto cells = static_cast<double>(terminal.cellsWritten() - cellsBefore);
  state.counters["bytes_per_changed_cell"] =
      static_cast<double>(terminal.bytesWritten() - bytesBefore) / cells;
}
BENCHMARK(BM_SnowStepsTerminalVsHeadless)->Iterations(3)->Unit(benchmark::kMillisecond);

// Encoding a frame with a few changed cells against one where every cell
// changed, on the 80 x 50 screen: the bytes a changed cell costs in each
// colour mode and how the time of a frame follows the changes.
void BM_FrameEncoding(benchmark::State& state) {
  const auto mode = state.range(0) ? pc::ColourMode::TrueColour : pc::ColourMode::Indexed256;
  pc::HeadlessDisplay headless;
  pc::SystemClock clock;
  pc::Console con(headless, clock);
  con.setTextSize(80, 50);
  pc::PictureBuilder builder(mode);
  pc::FrameEncoder encoder(mode);
  encoder.resize({100, 60});
  pc::CellPicture picture;
  std::string out;
  builder.build(con.screen(), encoder.size(), picture);
  encoder.encode(picture, out);
  constexpr int kFew = 16;
  long long fewBytes = 0, fewCells = 0, allBytes = 0, allCells = 0, frames = 0;
  double fewSeconds = 0, allSeconds = 0;
  char glyph = 'a';
  for (auto _ : state) {
    glyph = glyph == 'z' ? 'a' : static_cast<char>(glyph + 1);
    for (int i = 0; i < kFew; ++i) {
      con.setColor(1 + con.random().pick(15), con.random().pick(8));
      con.locate(1 + con.random().pick(50), 1 + con.random().pick(80));
      con.printText(std::string_view(&glyph, 1));
    }
    long long cells = encoder.cellsWritten();
    out.clear();
    auto t0 = Steady::now();
    builder.build(con.screen(), encoder.size(), picture);
    encoder.encode(picture, out);
    auto t1 = Steady::now();
    fewSeconds += std::chrono::duration<double>(t1 - t0).count();
    fewBytes += static_cast<long long>(out.size());
    fewCells += encoder.cellsWritten() - cells;

    con.setColor(1 + static_cast<int>(frames % 15), static_cast<int>(frames % 8));
    con.clearWindow();
    for (int row = 1; row <= 49; ++row) {
      con.locate(row, 1);
      con.printText(std::string(80, static_cast<char>(176 + frames % 3)));
    }
    cells = encoder.cellsWritten();
    out.clear();
    t0 = Steady::now();
    builder.build(con.screen(), encoder.size(), picture);
    encoder.encode(picture, out);
    t1 = Steady::now();
    allSeconds += std::chrono::duration<double>(t1 - t0).count();
    allBytes += static_cast<long long>(out.size());
    allCells += encoder.cellsWritten() - cells;
    ++frames;
  }
  state.counters["bytes_per_cell_few"] =
      static_cast<double>(fewBytes) / static_cast<double>(fewCells);
  state.counters["bytes_per_cell_all"] =
      static_cast<double>(allBytes) / static_cast<double>(allCells);
  state.counters["frame_time_few_vs_all"] = fewSeconds / allSeconds;
}
BENCHMARK(BM_FrameEncoding)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
