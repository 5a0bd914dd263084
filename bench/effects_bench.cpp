// Passes per second of each effect program on the headless console, against
// a lean loop that paints the identical picture: its own copy of the 24-bit
// generator, INT(RND * n) worked out exactly in integers, every cycle of the
// program written out as straight code and each glyph stored straight into
// a cell array. The lean loops use nothing of the project; the cursor is
// only followed where it decides where a glyph lands.
//
// Before any timing, each lean loop must leave exactly the screen the
// program leaves after the same passes; the run fails when one does not.
// Then the two are timed in interleaved turns (bench/turns.h) and the median
// of the turns' ratios is printed. Target: every program at least 0.5 of its lean loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/run_registered.h"
#include "bench/turns.h"
#include "console/console.h"
#include "effects/effects.h"
#include "tests/headless_run.h"

namespace {

// --- the lean loops ---------------------------------------------------------------

// An 80-column screen of glyph | attribute << 8 cells and the generator.
struct Lean {
  static constexpr int kCols = 80;
  uint32_t seed = 0x50000;
  int rows = 25;
  uint8_t attr = 7;
  std::array<uint16_t, kCols * 50> cells{};

  // INT(RND * n): the state over 2^24 times n, floored, is exact in integers.
  int pick(int n) {
    seed = (seed * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    return static_cast<int>((static_cast<uint64_t>(seed) * static_cast<unsigned>(n)) >> 24);
  }
  static uint16_t cell(char glyph, uint8_t attr) {
    return static_cast<uint16_t>(static_cast<uint8_t>(glyph) | attr << 8);
  }
  uint16_t* at(int row, int col) {
    return &cells[static_cast<size_t>((row - 1) * kCols + col - 1)];
  }
  void blank(int firstRow, int lastRow, uint8_t a) {
    std::fill(at(firstRow, 1), at(lastRow, 1) + kCols, cell(' ', a));
  }
  // Glyphs written from (row, col); a run that does not fit starts on the
  // next row instead.
  void put(int row, int col, std::string_view glyphs) {
    if (static_cast<int>(glyphs.size()) > kCols + 1 - col) ++row, col = 1;
    uint16_t* p = at(row, col);
    for (char g : glyphs) *p++ = cell(g, attr);
  }
  // Glyph pick(n) of the string at (row, col), or nothing past its end.
  void putPicked(int row, int col, std::string_view glyphs, int n) {
    const size_t k = static_cast<size_t>(pick(n));
    if (k < glyphs.size()) *at(row, col) = cell(glyphs[k], attr);
  }
};

constexpr std::string_view kBlock = "\xDB";

void leanSodweave(Lean& s, long long cycles) {
  static constexpr std::string_view a =
      "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB"
      "\xDB\xB1\xDB\xB0";
  static constexpr std::string_view b = "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xB2\xB2\xB2\xB1\xB1";
  static constexpr std::string_view c = "\xB2\xB2\xB2\xB2\xB1\xB1\xB1\xB0\xB0\xB0";
  static constexpr std::string_view pair = "\xB2\xDB";
  s.rows = 43;
  s.blank(1, 43, 0x07);
  for (long long i = 0; i < cycles; ++i) {
    int r = 2 + s.pick(12), k = 1 + s.pick(80);
    s.attr = static_cast<uint8_t>((5 + s.pick(3)) * 16 + 1);
    s.putPicked(r, k, a, 28);
    r = 14 + s.pick(2), k = 1 + s.pick(80), s.attr = 0x21, s.putPicked(r, k, b, 12);
    r = 16 + s.pick(2), k = 1 + s.pick(80), s.attr = 0x21, s.putPicked(r, k, c, 10);
    r = 18 + s.pick(2), k = 1 + s.pick(80), s.attr = 0x12, s.put(r, k, pair);
    r = 20 + s.pick(2), k = 1 + s.pick(80), s.attr = 0x02, s.put(r, k, kBlock);
    r = 22 + s.pick(2), k = 1 + s.pick(80), s.attr = 0x32, s.putPicked(r, k, b, 12);
    r = 24 + s.pick(2), k = 1 + s.pick(80), s.attr = 0x32, s.putPicked(r, k, c, 10);
    r = 26 + s.pick(2), k = 1 + s.pick(79), s.attr = 0x23, s.put(r, k, pair);
    r = 28 + s.pick(2), k = 1 + s.pick(80), s.attr = 0x03, s.put(r, k, kBlock);
    r = 30 + s.pick(2), k = 1 + s.pick(80), s.attr = 0x43, s.putPicked(r, k, b, 12);
    r = 32 + s.pick(2), k = 1 + s.pick(80), s.attr = 0x43, s.putPicked(r, k, c, 10);
    r = 34 + s.pick(2), k = 1 + s.pick(79), s.attr = 0x34, s.put(r, k, pair);
    r = 36 + s.pick(7), k = 1 + s.pick(80), s.attr = 0x04, s.put(r, k, kBlock);
  }
}

void leanTidecell(Lean& s, long long cycles) {
  static constexpr std::string_view wave = "\xB0\xB1\xB2\xDB\xB2\xB1\xB0";
  static constexpr std::string_view swell = "\xB0\xB1\xB2\xDB\xDB\xB2\xB1\xB0";
  static constexpr std::string_view ramp = "\xB0\xB1\xB2\xB2\xB1\xB0";
  static constexpr std::string_view speck = "\xB1\xB0", blocks = "\xDB\xDB";
  s.rows = 43;
  s.blank(1, 42, 0x00);
  s.blank(43, 43, 0x60);
  for (long long i = 0; i < cycles; ++i) {
    int r = 30 + s.pick(9), k = 1 + s.pick(74);
    const int w = 1 + s.pick(3);
    s.attr = static_cast<uint8_t>((w - 1) * 16 + w);
    if (1 + s.pick(50) > 7) s.put(r, k, wave);
    r = 39 + s.pick(4), k = 1 + s.pick(80), s.attr = 0x56, s.putPicked(r, k, swell, 10);
    r = 27 + s.pick(3), k = 1 + s.pick(80), s.attr = 0x45, s.putPicked(r, k, swell, 15);
    r = 25 + s.pick(2), k = 1 + s.pick(80), s.attr = 0x14, s.putPicked(r, k, swell, 40);
    r = 19 + s.pick(6), k = 1 + s.pick(80), s.attr = 0x02, s.putPicked(r, k, ramp, 4);
    r = 17 + s.pick(3), k = 1 + s.pick(80), s.attr = 0x02, s.putPicked(r, k, speck, 5);
    r = 14 + s.pick(8), k = 1 + s.pick(80), s.attr = 0x02, s.put(r, k, "\xB0");
    r = 1 + s.pick(12), k = 1 + s.pick(80);
    s.attr = static_cast<uint8_t>(1 + s.pick(2));
    s.putPicked(r, k, speck, 80);
    r = 1 + s.pick(12), k = 1 + s.pick(80), s.attr = 0x00, s.putPicked(r, k, blocks, 3);
  }
}

void leanCinderpit(Lean& s, long long cycles) {
  std::string a, b, c;
  for (int i = 0; i < 12; ++i) {
    if (i < 11) a += "\xB0\xB1\xB2\xDB\xDB\xB2\xB1\xB0";
    if (i < 11) b += "\xDB\xDB\xB2\xB1\xB0\xB0\xB1\xB2";
    c += "\xDB\xDB\xB2\xB1\xB0\xB0\xB1\xB2";
  }
  static constexpr std::string_view haze = "\xB2\xB2\xB1\xB0\xB0\xB1\xB2\xB2\xB1\xB0";
  s.blank(1, 22, 0x00);
  s.blank(23, 25, 0x10);
  float offset[6] = {};
  const float drift = 0.25f;
  // A whole row of the strip from the glyph nearest offset + 1.
  auto strip = [&](int row, uint8_t attr, const std::string& glyphs, int i) {
    const long start = std::lrint(offset[i] + 1.0);
    s.attr = attr;
    s.put(row, 1, std::string_view(glyphs).substr(static_cast<size_t>(start - 1), 80));
  };
  for (long long i = 0; i < cycles; ++i) {
    offset[1] = static_cast<float>(offset[1] + drift / 1.0);
    strip(22, 0x21, a, 1);
    strip(21, 0x21, b, 1);
    offset[2] = static_cast<float>(offset[2] + drift / 1.5);
    strip(20, 0x32, c, 2);
    offset[3] = static_cast<float>(offset[3] + drift / 2.0);
    strip(19, 0x43, c, 3);
    offset[4] = static_cast<float>(offset[4] + drift / 2.5);
    strip(18, 0x45, c, 4);
    offset[5] = static_cast<float>(offset[5] + drift / 3.0);
    strip(17, 0x06, c, 5);
    const int r = 1 + s.pick(15), k = 1 + s.pick(80);
    s.attr = 0x60;
    s.putPicked(r, k, haze, 10);
    for (int j = 1; j <= 5; ++j)
      if (offset[j] > 8) offset[j] = 1;
  }
}

constexpr std::string_view kRising = "\xB0\xB1\xB2\xDB", kFalling = "\xDB\xB2\xB1";
constexpr std::string_view kShades = "\xB0\xB1\xB2", kThree = "\xDB\xDB\xDB";

// The two glow programs: their line-feed phase moves the cursor between the
// statements, so here the cursor is followed and a line end can scroll.
struct LeanGlow : Lean {
  int row = 1, col = 1;
  float counter = 0;

  void to(int r, int c) { row = r, col = c; }
  // The row is picked before the column.
  void toRandom(int firstRow, int rows, int cols) {
    row = firstRow + pick(rows);
    col = 1 + pick(cols);
  }
  void lineEnd() {
    col = 1;
    if (row < 50) {
      ++row;
      return;
    }
    std::memmove(at(1, 1), at(2, 1), 49 * kCols * sizeof(uint16_t));
    blank(50, 50, attr);
  }
  void print(std::string_view glyphs) {
    put(row, col, glyphs);
    lineEnd();
  }
  void printPicked(std::string_view glyphs, int n) {
    putPicked(row, col, glyphs, n);
    lineEnd();
  }
  // The lower bands both programs paint alike; f() is the line-feed phase's
  // extra line end after a pass.
  void bands(auto f) {
    toRandom(30, 20, 77), f(), attr = 0x0F, f(), print(kThree), f();
    toRandom(31, 13, 79), f(), attr = 0x6E, f(), printPicked(kRising, 5), f();
    toRandom(25, 14, 79), f(), attr = 0x07, f(), print(kBlock);
    toRandom(17, 11, 79), f(), attr = 0x78, f();
    printPicked(kFalling, 10), printPicked(kRising, 10), f();
    toRandom(10, 11, 79), f(), attr = 0x08, f(), print(kBlock), f();
  }
};

void leanDropvista(Lean& base, long long cycles) {
  LeanGlow s;
  s.rows = 50;
  s.blank(1, 50, 0x07);
  for (long long i = 0; i < cycles; ++i) {
    const bool feed = s.counter == 56;
    // The extra line end of a pass in the line-feed phase.
    auto f = [&] {
      if (feed) s.lineEnd();
    };
    s.bands(f);
    s.toRandom(6, 10, 79), f(), s.attr = 0x18, f();
    s.toRandom(5, 13, 79), f(), s.attr = 0x18, f(), s.printPicked(kShades, 5), f();
    s.attr = 0x10, f(), s.toRandom(1, 12, 79), f();
    s.toRandom(1, 17, 79), f(), s.printPicked("\xB0\xB1\xB2\xDB\xDB\xDB", 6), f();
    s.toRandom(1, 5, 79), s.attr = 0x00, s.print(kBlock);
    s.counter = static_cast<float>(s.counter + 1.0);
    if (s.counter == 56) {
      for (int k = 0; k < 6; ++k) s.lineEnd();
    } else if (s.counter >= 58) {
      s.counter = 0;
    }
  }
  base.cells = s.cells;
}

void leanEmberchute(Lean& base, long long cycles) {
  LeanGlow s;
  s.rows = 50;
  s.blank(1, 50, 0x07);
  for (long long i = 0; i < cycles; ++i) {
    const bool feed = s.counter == 52;
    auto f = [&] {
      if (feed) s.lineEnd();
    };
    s.to(1, 1), f();
    s.bands(f);
    s.toRandom(6, 10, 79), f(), f();
    s.toRandom(5, 13, 79), f(), f(), s.printPicked(kShades, 5), f();
    if (!feed && s.counter >= 58) s.counter = 0;
    s.attr = 0x00, f(), s.toRandom(1, 12, 79), f();
    s.toRandom(1, 17, 79), f(), s.print(kBlock), f(), f();
    s.counter = static_cast<float>(s.counter + 1.0);
  }
  base.cells = s.cells;
}

void leanSnowcells(Lean& s, long long passes) {
  static constexpr char kSnow[] = "\xB0\xB1\xB2\xDB";
  s.blank(1, 50, 0x07);
  for (long long pass = 0; pass < passes; ++pass) {
    const int col = 1 + s.pick(78);
    const int row = 1 + s.pick(48);
    for (int test = 1; test <= 4; ++test)
      if (1 + s.pick(4) == test) {
        *s.at(row, col) = Lean::cell(kSnow[test - 1], 0x08);
        break;
      }
  }
}

// --- the pairs ------------------------------------------------------------------------

struct Pair {
  const char* name;
  void (*body)(pc::Console&);
  void (*lean)(Lean&, long long cycles);
  int setUp;  // passes before the first cycle
  int cycle;  // passes per cycle
};
const Pair kPairs[] = {
    {"sodweave", effects::sodweave, leanSodweave, 11, 40},
    {"tidecell", effects::tidecell, leanTidecell, 16, 29},
    {"cinderpit", effects::cinderpit, leanCinderpit, 17, 32},
    {"dropvista", effects::dropvista, leanDropvista, 8, 33},
    {"emberchute", effects::emberchute, leanEmberchute, 3, 26},
    {"snowcells", effects::snowcells, leanSnowcells, 0, 1},
};

long long passesOf(const Pair& p, long long cycles) {
  return p.setUp + cycles * p.cycle;
}

// The lean loop is only a fair baseline if it paints the program's picture.
bool samePicture(const Pair& p, long long cycles) {
  Lean lean;
  p.lean(lean, cycles);
  bool same = false;
  testing_support::runHeadless(
      p.body, passesOf(p, cycles), [&](pc::Console& con, const pc::ProgramEnd&) {
        const auto& cells = con.screen().cells;
        same = cells.size() <= lean.cells.size() &&
               std::equal(cells.begin(), cells.end(), lean.cells.begin(),
                          [](pc::Cell c, uint16_t v) { return Lean::cell(c.glyph, c.attr) == v; });
      });
  return same;
}

std::vector<std::pair<const char*, double>> medians;
constexpr int kTurns = 31;

// Turns of the program and of its lean loop; the median of the turns'
// ratios of passes per second.
void ConsoleAgainstLean(benchmark::State& state, const Pair* p) {
  const long long cycles = (1 << 18) / p->cycle;
  double median = 0;
  for (auto _ : state) {
    median = bench::medianOfTurns(
                 kTurns,
                 [&] {
                   Lean s;
                   p->lean(s, cycles);
                   benchmark::DoNotOptimize(s.cells.data());
                   benchmark::ClobberMemory();
                 },
                 [&] {
                   testing_support::runHeadless(
                       p->body, passesOf(*p, cycles), [](pc::Console& con, const pc::ProgramEnd&) {
                         benchmark::DoNotOptimize(con.screen().cells.data());
                       });
                 })
                 .ratio;
  }
  state.counters["console_vs_lean"] = median;
  medians.emplace_back(p->name, median);
}

}  // namespace

int main(int argc, char** argv) {
  bool fair = true;
  for (const Pair& p : kPairs) {
    // Long enough for the glow programs' line-feed phase to scroll.
    if (samePicture(p, 200000 / p.cycle)) continue;
    std::fprintf(stderr, "%s: the lean loop paints a different picture\n", p.name);
    fair = false;
  }
  if (!fair) return 1;
  for (const Pair& p : kPairs)
    benchmark::RegisterBenchmark(p.name, ConsoleAgainstLean, &p)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  if (!bench::runRegistered(argc, argv)) return 1;
  std::printf("\npasses per second, program / lean loop, median of %d turns (target 0.5):\n",
              kTurns);
  for (const auto& [name, median] : medians)
    std::printf("  %-10s %.2f  %s\n", name, median, median >= 0.5 ? "met" : "MISSED");
  return 0;
}
