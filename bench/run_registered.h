// The benchmark programs' common end of main: run what was registered, as
// BENCHMARK_MAIN would, before each prints its own ratios.
#pragma once

#include <benchmark/benchmark.h>

namespace bench {

// False when the command line holds an argument the library does not know.
inline bool runRegistered(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return true;
}

}  // namespace bench
