// Passes per second of each effect program on the headless console, against
// the same passes written as a bare loop: the same steps, the same generator
// draws and the same cell writes straight into an array, with no console, no
// break checks and no pass limit. The console's run should reach at least
// half the bare loop's rate; the ratios are printed at the end of the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "effects/effects.h"
#include "tests/headless_run.h"

namespace {

constexpr long long kPasses = 1 << 20;

// --- the bare loops ---------------------------------------------------------------

// A text screen with just the cursor rules the programs rely on.
struct Bare {
  int rows = 25, top = 1, bottom = 25, row = 1, col = 1;
  bool wrapPending = false;
  uint8_t attr = 7;
  std::vector<pc::Cell> cells = std::vector<pc::Cell>(80 * 50);
  pc::Random random;

  int pick(int n) { return random.pick(n); }
  void size(int r) {
    rows = bottom = r;
    top = row = col = 1;
    wrapPending = false;
    std::fill(cells.begin(), cells.end(), pc::Cell{32, attr});
  }
  void window(int t, int b) {
    top = row = t;
    bottom = b;
    col = 1;
    wrapPending = false;
  }
  void clear() {
    std::fill(cells.begin() + (top - 1) * 80, cells.begin() + bottom * 80, pc::Cell{32, attr});
    row = top;
    col = 1;
    wrapPending = false;
  }
  void color(int f, int b) { attr = static_cast<uint8_t>(b * 16 + f); }
  void move(int r, int c) {
    row = r;
    col = c;
    wrapPending = false;
  }
  void moveRandom(int firstRow, int nRows, int nCols) {
    const int r = firstRow + pick(nRows);
    move(r, 1 + pick(nCols));
  }
  void lineEnd() {
    wrapPending = false;
    col = 1;
    if (row < bottom) {
      ++row;
      return;
    }
    std::memmove(&cells[(top - 1) * 80], &cells[top * 80],
                 static_cast<size_t>((bottom - top) * 80) * sizeof(pc::Cell));
    std::fill_n(&cells[(bottom - 1) * 80], 80, pc::Cell{32, attr});
  }
  void print(std::string_view s) {
    if (!s.empty() && static_cast<int>(s.size()) > 81 - col && (col != 1 || wrapPending)) lineEnd();
    for (char g : s) {
      if (wrapPending) lineEnd();
      cells[static_cast<size_t>((row - 1) * 80 + col - 1)] = {static_cast<uint8_t>(g), attr};
      if (col == 80) {
        wrapPending = true;
      } else {
        ++col;
      }
    }
    lineEnd();
  }
  void printPicked(std::string_view s, int n) {
    const size_t k = static_cast<size_t>(pick(n));
    print(k < s.size() ? s.substr(k, 1) : std::string_view{});
  }
};

template <class StepFn>
void bareSteps(Bare& b, int last, int restart, long long passes, StepFn step) {
  int n = 0;
  for (long long pass = 0; pass < passes; ++pass) {
    step(b, n);
    n = n < last ? n + 1 : restart;
  }
}

void bareSodweave(Bare& b, long long passes) {
  static constexpr std::string_view a =
      "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB"
      "\xDB\xB1\xDB\xB0";
  static constexpr std::string_view sb = "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xB2\xB2\xB2\xB1\xB1";
  static constexpr std::string_view sc = "\xB2\xB2\xB2\xB2\xB1\xB1\xB1\xB0\xB0\xB0";
  static constexpr std::string_view pair = "\xB2\xDB", block = "\xDB";
  b.size(43);
  bareSteps(b, 50, 11, passes, [](Bare& b, int n) {
    switch (n) {
      case 11:
        return b.moveRandom(2, 12, 80);
      case 12:
        return b.color(1, 5 + b.pick(3));
      case 13:
        return b.printPicked(a, 28);
      case 14:
        return b.moveRandom(14, 2, 80);
      case 15:
        return b.color(1, 2);
      case 16:
        return b.printPicked(sb, 12);
      case 17:
        return b.moveRandom(16, 2, 80);
      case 18:
        return b.color(1, 2);
      case 19:
        return b.printPicked(sc, 10);
      case 20:
        return b.moveRandom(18, 2, 80);
      case 21:
        return b.color(2, 1);
      case 22:
        return b.print(pair);
      case 23:
        return b.moveRandom(20, 2, 80);
      case 24:
        return b.color(2, 0);
      case 25:
        return b.print(block);
      case 26:
        return b.moveRandom(22, 2, 80);
      case 27:
        return b.color(2, 3);
      case 28:
        return b.printPicked(sb, 12);
      case 29:
        return b.moveRandom(24, 2, 80);
      case 30:
        return b.color(2, 3);
      case 31:
        return b.printPicked(sc, 10);
      case 32:
        return b.moveRandom(26, 2, 79);
      case 33:
        return b.color(3, 2);
      case 34:
        return b.print(pair);
      case 35:
        return b.moveRandom(28, 2, 80);
      case 36:
        return b.color(3, 0);
      case 37:
        return b.print(block);
      case 38:
        return b.moveRandom(30, 2, 80);
      case 39:
        return b.color(3, 4);
      case 40:
        return b.printPicked(sb, 12);
      case 41:
        return b.moveRandom(32, 2, 80);
      case 42:
        return b.color(3, 4);
      case 43:
        return b.printPicked(sc, 10);
      case 44:
        return b.moveRandom(34, 2, 79);
      case 45:
        return b.color(4, 3);
      case 46:
        return b.print(pair);
      case 47:
        return b.moveRandom(36, 7, 80);
      case 48:
        return b.color(4, 0);
      case 49:
        return b.print(block);
      default:
        return;
    }
  });
}

void bareTidecell(Bare& b, long long passes) {
  static constexpr std::string_view wave = "\xB0\xB1\xB2\xDB\xB2\xB1\xB0";
  static constexpr std::string_view swell = "\xB0\xB1\xB2\xDB\xDB\xB2\xB1\xB0";
  static constexpr std::string_view ramp = "\xB0\xB1\xB2\xB2\xB1\xB0";
  static constexpr std::string_view speck = "\xB1\xB0", light = "\xB0", blocks = "\xDB\xDB";
  b.size(43);
  b.color(0, 6);
  b.clear();
  b.window(1, 42);
  b.color(0, 0);
  b.clear();
  b.window(1, 43);
  int waveColour = 0;
  bareSteps(b, 44, 16, passes, [&waveColour](Bare& b, int n) {
    switch (n) {
      case 16:
        return b.moveRandom(30, 9, 74);
      case 17:
        waveColour = 1 + b.pick(3);
        return;
      case 18:
        return b.color(waveColour, waveColour - 1);
      case 19:
        if (1 + b.pick(50) > 7) b.print(wave);
        return;
      case 20:
        return b.moveRandom(39, 4, 80);
      case 21:
        return b.color(6, 5);
      case 22:
        return b.printPicked(swell, 10);
      case 23:
        return b.moveRandom(27, 3, 80);
      case 24:
        return b.color(5, 4);
      case 25:
        return b.printPicked(swell, 15);
      case 26:
        return b.moveRandom(25, 2, 80);
      case 27:
        return b.color(4, 1);
      case 28:
        return b.printPicked(swell, 40);
      case 29:
        return b.moveRandom(19, 6, 80);
      case 30:
        return b.color(2, 0);
      case 31:
        return b.printPicked(ramp, 4);
      case 32:
        return b.moveRandom(17, 3, 80);
      case 33:
        return b.color(2, 0);
      case 34:
        return b.printPicked(speck, 5);
      case 35:
        return b.moveRandom(14, 8, 80);
      case 36:
        return b.color(2, 0);
      case 37:
        return b.print(light);
      case 38:
        return b.moveRandom(1, 12, 80);
      case 39:
        return b.color(1 + b.pick(2), 0);
      case 40:
        return b.printPicked(speck, 80);
      case 41:
        return b.moveRandom(1, 12, 80);
      case 42:
        return b.color(0, 0);
      case 43:
        return b.printPicked(blocks, 3);
      default:
        return;
    }
  });
}

void bareCinderpit(Bare& b, long long passes) {
  std::string a, sb, sc;
  for (int i = 0; i < 12; ++i) {
    if (i < 11) a += "\xB0\xB1\xB2\xDB\xDB\xB2\xB1\xB0";
    if (i < 11) sb += "\xDB\xDB\xB2\xB1\xB0\xB0\xB1\xB2";
    sc += "\xDB\xDB\xB2\xB1\xB0\xB0\xB1\xB2";
  }
  static constexpr std::string_view haze = "\xB2\xB2\xB1\xB0\xB0\xB1\xB2\xB2\xB1\xB0";
  b.size(25);
  b.color(0, 1);
  b.clear();
  b.window(1, 22);
  b.color(0, 0);
  b.clear();
  b.window(1, 25);
  float offset[6] = {};
  const float drift = 0.25f;
  auto strip = [&](Bare& b, int row, int f, int bg, const std::string& s, int i) {
    b.move(row, 1);
    b.color(f, bg);
    b.print(
        std::string_view(s).substr(static_cast<size_t>(pc::toInteger(offset[i] + 1.0) - 1), 80));
  };
  // The cinderpit draws each strip over three passes; the bare loop keeps
  // the pass count and does the strip's work in the third.
  bareSteps(b, 48, 17, passes, [&](Bare& b, int n) {
    switch (n) {
      case 17:
        offset[1] = static_cast<float>(offset[1] + drift / 1.0);
        return;
      case 20:
        return strip(b, 22, 1, 2, a, 1);
      case 23:
        return strip(b, 21, 1, 2, sb, 1);
      case 24:
        offset[2] = static_cast<float>(offset[2] + drift / 1.5);
        return;
      case 27:
        return strip(b, 20, 2, 3, sc, 2);
      case 28:
        offset[3] = static_cast<float>(offset[3] + drift / 2.0);
        return;
      case 31:
        return strip(b, 19, 3, 4, sc, 3);
      case 32:
        offset[4] = static_cast<float>(offset[4] + drift / 2.5);
        return;
      case 35:
        return strip(b, 18, 5, 4, sc, 4);
      case 36:
        offset[5] = static_cast<float>(offset[5] + drift / 3.0);
        return;
      case 39:
        return strip(b, 17, 6, 0, sc, 5);
      case 40:
        return b.moveRandom(1, 15, 80);
      case 41:
        return b.color(0, 6);
      case 42:
        return b.printPicked(haze, 10);
      case 43:
      case 44:
      case 45:
      case 46:
      case 47:
        if (offset[n - 42] > 8) offset[n - 42] = 1;
        return;
      default:
        return;
    }
  });
}

// dropvista and emberchute share their bands; they differ in colours, in
// the cycle and in when the line-feed phase comes.
void bareGlow(Bare& b, long long passes, bool warm) {
  static constexpr std::string_view three = "\xDB\xDB\xDB", block = "\xDB";
  static constexpr std::string_view rising = "\xB0\xB1\xB2\xDB", falling = "\xDB\xB2\xB1";
  static constexpr std::string_view shades = "\xB0\xB1\xB2",
                                    risingBlocks = "\xB0\xB1\xB2\xDB\xDB\xDB";
  b.size(50);
  float passCounter = 0;
  if (warm) {
    bareSteps(b, 40, 8, passes, [&](Bare& b, int n) {
      switch (n) {
        case 8:
          b.moveRandom(30, 20, 77);
          break;
        case 9:
          b.color(15, 0);
          break;
        case 10:
          b.print(three);
          break;
        case 11:
          b.moveRandom(31, 13, 79);
          break;
        case 12:
          b.color(14, 6);
          break;
        case 13:
          b.printPicked(rising, 5);
          break;
        case 14:
          b.moveRandom(25, 14, 79);
          break;
        case 15:
          b.color(7, 0);
          break;
        case 16:
          b.print(block), b.moveRandom(17, 11, 79);
          break;
        case 17:
          b.color(8, 7);
          break;
        case 18:
          b.printPicked(falling, 10), b.printPicked(rising, 10);
          break;
        case 19:
          b.moveRandom(10, 11, 79);
          break;
        case 20:
          b.color(8, 0);
          break;
        case 21:
          b.print(block);
          break;
        case 22:
          b.moveRandom(6, 10, 79);
          break;
        case 23:
          b.color(8, 1);
          break;
        case 24:
          b.moveRandom(5, 13, 79);
          break;
        case 25:
          b.color(8, 1);
          break;
        case 26:
          b.printPicked(shades, 5);
          break;
        case 27:
          b.color(0, 1);
          break;
        case 28:
          b.moveRandom(1, 12, 79);
          break;
        case 29:
          b.moveRandom(1, 17, 79);
          break;
        case 30:
          b.printPicked(risingBlocks, 6);
          break;
        case 31:
          b.moveRandom(1, 5, 79);
          break;
        case 32:
          b.color(0, 0);
          break;
        case 33:
          b.print(block);
          break;
        case 34:
          passCounter = static_cast<float>(passCounter + 1.0);
          break;
        default:
          break;
      }
      if (n >= 31 && n <= 34) return;
      if (passCounter == 56) {
        b.lineEnd();
      } else if (n >= 38 && passCounter >= 58) {
        passCounter = 0;
      }
    });
  } else {
    bareSteps(b, 28, 3, passes, [&](Bare& b, int n) {
      switch (n) {
        case 3:
          b.window(1, 50);
          break;
        case 4:
          b.moveRandom(30, 20, 77);
          break;
        case 5:
          b.color(15, 0);
          break;
        case 6:
          b.print(three);
          break;
        case 7:
          b.moveRandom(31, 13, 79);
          break;
        case 8:
          b.color(14, 6);
          break;
        case 9:
          b.printPicked(rising, 5);
          break;
        case 10:
          b.moveRandom(25, 14, 79);
          break;
        case 11:
          b.color(7, 0);
          break;
        case 12:
          b.print(block), b.moveRandom(17, 11, 79);
          break;
        case 13:
          b.color(8, 7);
          break;
        case 14:
          b.printPicked(falling, 10), b.printPicked(rising, 10);
          break;
        case 15:
          b.moveRandom(10, 11, 79);
          break;
        case 16:
          b.color(8, 0);
          break;
        case 17:
          b.print(block);
          break;
        case 18:
          b.moveRandom(6, 10, 79);
          break;
        case 19:
          b.color(8, 0);
          break;
        case 20:
          b.moveRandom(5, 13, 79);
          break;
        case 21:
          b.color(8, 0);
          break;
        case 22:
          b.printPicked(shades, 5);
          break;
        case 23:
          b.color(0, 0);
          break;
        case 24:
          b.moveRandom(1, 12, 79);
          break;
        case 25:
          b.moveRandom(1, 17, 79);
          break;
        case 26:
          b.print(block);
          break;
        case 28:
          passCounter = static_cast<float>(passCounter + 1.0);
          break;
        default:
          break;
      }
      if (n == 28) return;
      if (passCounter == 52) {
        b.lineEnd();
      } else if (n >= 23 && passCounter >= 58) {
        passCounter = 0;
      }
    });
  }
}

void bareDropvista(Bare& b, long long passes) {
  bareGlow(b, passes, true);
}
void bareEmberchute(Bare& b, long long passes) {
  bareGlow(b, passes, false);
}

// snowcells has no step counter: a pass is one whole snow step.
void bareSnowcells(Bare& b, long long passes) {
  static constexpr std::string_view shades = "\xB0\xB1\xB2\xDB";
  b.size(50);
  for (long long pass = 0; pass < passes; ++pass) {
    b.color(8, 0);
    const int column = 1 + b.pick(78);
    const int row = 1 + b.pick(48);
    b.move(row, column);
    for (int test = 1; test <= 4; ++test)
      if (1 + b.pick(4) == test) {
        b.print(shades.substr(static_cast<size_t>(test - 1), 1));
        break;
      }
  }
}

// --- the benchmarks -------------------------------------------------------------------

void onConsole(benchmark::State& state, void (*body)(pc::Console&)) {
  for (auto _ : state)
    testing_support::runHeadless(body, kPasses, [](pc::Console& con, const pc::ProgramEnd&) {
      benchmark::DoNotOptimize(con.screen().cells.data());
    });
  state.counters["passes/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kPasses),
                                                  benchmark::Counter::kIsRate);
}

void bare(benchmark::State& state, void (*loop)(Bare&, long long)) {
  for (auto _ : state) {
    Bare b;
    loop(b, kPasses);
    benchmark::DoNotOptimize(b.cells.data());
    benchmark::ClobberMemory();
  }
  state.counters["passes/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kPasses),
                                                  benchmark::Counter::kIsRate);
}

struct Pair {
  const char* name;
  void (*body)(pc::Console&);
  void (*loop)(Bare&, long long);
};
const Pair kPairs[] = {
    {"sodweave", effects::sodweave, bareSodweave},
    {"tidecell", effects::tidecell, bareTidecell},
    {"cinderpit", effects::cinderpit, bareCinderpit},
    {"dropvista", effects::dropvista, bareDropvista},
    {"emberchute", effects::emberchute, bareEmberchute},
    {"snowcells", effects::snowcells, bareSnowcells},
};

// Keeps every run's rate, so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      auto it = run.counters.find("passes/s");
      if (it != run.counters.end()) rates_[run.benchmark_name()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> rates_;
};

}  // namespace

// A baseline is only fair if it does the same work: check that it paints
// the same picture.
bool sameWork(const Pair& p) {
  constexpr long long kCheckPasses = 200000;
  Bare b;
  p.loop(b, kCheckPasses);
  bool same = false;
  testing_support::runHeadless(p.body, kCheckPasses, [&](pc::Console& con, const pc::ProgramEnd&) {
    const auto& cells = con.screen().cells;
    same = std::equal(cells.begin(), cells.end(), b.cells.begin());
  });
  return same;
}

int main(int argc, char** argv) {
  for (const Pair& p : kPairs)
    if (!sameWork(p)) std::cerr << p.name << ": the bare loop paints a different picture\n";
  for (const Pair& p : kPairs) {
    benchmark::RegisterBenchmark((std::string(p.name) + "/console").c_str(), onConsole, p.body)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(p.name) + "/bare").c_str(), bare, p.loop)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::cout << "\npasses per second, console run / bare loop (target at least 0.5):\n";
  for (const Pair& p : kPairs) {
    const auto console = reporter.rates_.find(std::string(p.name) + "/console");
    const auto bareLoop = reporter.rates_.find(std::string(p.name) + "/bare");
    if (console == reporter.rates_.end() || bareLoop == reporter.rates_.end()) continue;
    std::cout << "  " << p.name << ": " << console->second / bareLoop->second << "\n";
  }
  benchmark::Shutdown();
  return 0;
}
