// A key script is parsed in linear time whatever its line ends: the same
// keys on one line and with a line end after every eight keys, and a
// million keys against a tenth of them, timed in alternating turns. Each
// ratio is the median of the turns; 1 is linear.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "console/key_script.h"

namespace {

using Steady = std::chrono::steady_clock;

std::string script(size_t keys, bool lineEnds) {
  static const char* const kParts[] = {"{Right}", "a", "{Up}", "b", "{Enter}", "c", "{Space}", "d"};
  std::string text;
  for (size_t i = 0; i < keys; ++i) {
    text += kParts[i % 8];
    if (lineEnds && i % 8 == 7) text += '\n';
  }
  return text;
}

// Seconds to parse the text fed in 64 KiB pieces, as a file is read.
double parseSeconds(const std::string& text) {
  const auto t0 = Steady::now();
  pc::KeyScriptParser parser;
  pc::ScriptKey key;
  size_t keys = 0;
  for (size_t at = 0; at < text.size(); at += 65536) {
    std::string_view piece = std::string_view(text).substr(at, 65536);
    while (parser.next(piece, key) == pc::KeyScriptParser::Result::Key) ++keys;
  }
  parser.finish();
  benchmark::DoNotOptimize(keys);
  return std::chrono::duration<double>(Steady::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_KeyScriptLinear(benchmark::State& state) {
  const std::string oneLine = script(1000000, false);
  const std::string withLineEnds = script(1000000, true);
  const std::string tenth = script(100000, false);
  std::vector<double> lineRatio, sizeRatio;
  for (auto _ : state) {
    const double lines = parseSeconds(withLineEnds);
    const double one = parseSeconds(oneLine);
    const double small = parseSeconds(tenth);
    lineRatio.push_back(one / lines);
    sizeRatio.push_back(one / (10 * small));
  }
  state.counters["one_line_vs_line_ends"] = median(lineRatio);
  state.counters["million_vs_ten_tenths"] = median(sizeRatio);
}
BENCHMARK(BM_KeyScriptLinear)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
