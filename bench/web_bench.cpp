// Passes per second of each effect program built for the browser and run
// under node, against the native program. Both run whole, headless, with
// --passes: each turn times a short and a long run of each, and the short
// run's time is taken from the long one's, so that starting the process
// (node compiling the module) cancels out. Node runs a loop with quickly
// compiled code at first and switches to its optimised code once that is
// compiled, a tenth of a second or so into the run; the short run is long
// enough to take that in as well, so the difference counts only passes of
// the code a program runs for as long as it is watched. Native and web
// runs take turns (bench/turns.h), and the median of the turns' ratios
// (web passes per second / native) is printed at the end. Target: at least
// 0.3.
//
// The web build is looked for in build/web beside the native build (the
// web preset's folder; SUITE_WEB_BUILD names another); without it every
// benchmark reports the error.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/run_registered.h"
#include "bench/turns.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr long long kShortPasses = 4'000'000;
constexpr long long kLongPasses = 36'000'000;
constexpr int kTurns = 5;
constexpr const char* kEffects[] = {"sodweave",  "tidecell",   "cinderpit",
                                    "dropvista", "emberchute", "snowcells"};

std::vector<std::pair<std::string, double>> medians;

fs::path webBuild() {
  if (const char* dir = std::getenv("SUITE_WEB_BUILD")) return dir;
  return fs::path(SUITE_SOURCE_DIR) / "build" / "web";
}

// Seconds one run of the command takes, start to end; -1 when it failed.
double runSeconds(std::vector<std::string> command) {
  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds per pass of the long run beyond the short one.
double secondsPerPass(const std::vector<std::string>& program) {
  auto run = [&](long long passes) {
    std::vector<std::string> command = program;
    command.push_back("--display=headless");
    command.push_back("--passes=" + std::to_string(passes));
    return runSeconds(command);
  };
  const double shortRun = run(kShortPasses);
  const double longRun = run(kLongPasses);
  if (shortRun < 0 || longRun < 0) return -1;
  return (longRun - shortRun) / static_cast<double>(kLongPasses - kShortPasses);
}

void WebAgainstNative(benchmark::State& state, const char* effect) {
  const fs::path script = webBuild() / "node" / (std::string(effect) + ".js");
  if (!fs::exists(script)) {
    state.SkipWithError(("the web build is missing: " + script.string()).c_str());
    return;
  }
  const std::vector<std::string> native = {
      (fs::path(SUITE_BINARY_DIR) / "effects" / effect).string()};
  const std::vector<std::string> web = {"node", script.string()};
  double median = 0;
  for (auto _ : state) {
    bool failed = false;
    auto measure = [&](const std::vector<std::string>& program) {
      const double seconds = secondsPerPass(program);
      failed = failed || seconds <= 0;
      return seconds;
    };
    median = bench::medianOfMeasuredTurns(
                 kTurns, [&] { return measure(native); }, [&] { return measure(web); })
                 .ratio;
    if (failed) {
      state.SkipWithError("a run failed");
      return;
    }
  }
  state.counters["web_vs_native"] = median;
  medians.emplace_back(effect, median);
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* effect : kEffects)
    benchmark::RegisterBenchmark((std::string("WebAgainstNative/") + effect).c_str(),
                                 WebAgainstNative, effect)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  if (!bench::runRegistered(argc, argv)) return 1;
  std::printf(
      "\npasses per second, web build under node / native, median of %d turns "
      "(target 0.3):\n",
      kTurns);
  for (const auto& [name, median] : medians)
    std::printf("  %-10s %.2f  %s\n", name.c_str(), median, median >= 0.3 ? "met" : "MISSED");
  return 0;
}
