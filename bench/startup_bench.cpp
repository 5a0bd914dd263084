// Start-up: each of the nine programs run headless to its first dump, as a
// whole process, against a C++ program that does nothing (startup_baseline,
// built the same way), each forked by startup_launcher. The two take turns (bench/turns.h); the
// figures are the medians of the turns' ratios, program / baseline, of wall time and of processor
// time, and of peak memory. Target: the program's own median at most 4 ms of wall time and 4 MiB of
// peak memory.
//
// A run to its first dump: an effect one pass, glarebloom one frame, the
// game its title screen (an empty key script ends it at the first key it
// waits for), each with --dump; winglow one frame with --screenshot, its
// only dump. Their output goes to /dev/null.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/run_registered.h"
#include "bench/turns.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTurns = 41;
constexpr double kAimSeconds = 0.004;
constexpr double kAimMiB = 4.0;

struct Program {
  const char* name;
  const char* folder;
  std::vector<std::string> args;
};

struct Process {
  double wall = -1, cpu = 0;
  double peakMiB = 0;
};

// One run of the command through startup_launcher, which forks it and
// reports what the system counted for it; wall is -1 when it failed.
Process run(const std::vector<std::string>& command) {
  std::string line =
      "'" + (fs::path(SUITE_BINARY_DIR) / "bench" / "startup_launcher").string() + "'";
  for (const std::string& word : command) line += " '" + word + "'";
  Process p;
  FILE* out = popen(line.c_str(), "r");
  if (!out) return p;
  double wall = 0, cpu = 0;
  long peakKiB = 0;
  const bool read = std::fscanf(out, "%lf %lf %ld", &wall, &cpu, &peakKiB) == 3;
  if (pclose(out) != 0 || !read) return p;
  p.wall = wall;
  p.cpu = cpu;
  p.peakMiB = static_cast<double>(peakKiB) / 1024.0;
  return p;
}

struct Figures {
  std::string name;
  double wallRatio, cpuRatio, peakRatio;
  double wallSeconds, peakMiB;
};
std::vector<Figures> figures;

void StartUp(benchmark::State& state, const Program& program) {
  const fs::path binary = SUITE_BINARY_DIR;
  std::vector<std::string> command = {(binary / program.folder / program.name).string()};
  command.insert(command.end(), program.args.begin(), program.args.end());
  const std::vector<std::string> baseline = {(binary / "bench" / "startup_baseline").string()};
  for (auto _ : state) {
    std::vector<Process> ofProgram, ofBaseline;
    bool failed = false;
    auto measure = [&](const std::vector<std::string>& what, std::vector<Process>& into) {
      into.push_back(run(what));
      failed = failed || into.back().wall <= 0;
      return into.back().wall;
    };
    bench::medianOfMeasuredTurns(
        kTurns, [&] { return measure(baseline, ofBaseline); },
        [&] { return measure(command, ofProgram); });
    if (failed) {
      state.SkipWithError(("a run failed: " + command[0]).c_str());
      return;
    }
    std::vector<double> wall, cpu, peak, programWall, programPeak;
    for (size_t i = 0; i < ofProgram.size(); ++i) {
      wall.push_back(ofProgram[i].wall / ofBaseline[i].wall);
      cpu.push_back(ofProgram[i].cpu / std::max(ofBaseline[i].cpu, 1e-6));
      peak.push_back(ofProgram[i].peakMiB / ofBaseline[i].peakMiB);
      programWall.push_back(ofProgram[i].wall);
      programPeak.push_back(ofProgram[i].peakMiB);
    }
    const Figures f{program.name,        bench::median(wall),        bench::median(cpu),
                    bench::median(peak), bench::median(programWall), bench::median(programPeak)};
    state.counters["wall_vs_empty"] = f.wallRatio;
    state.counters["peak_vs_empty"] = f.peakRatio;
    figures.push_back(f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = fs::temp_directory_path() / ("startup_bench." + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string noKeys = (folder / "none.keys").string();
  std::ofstream(noKeys).close();
  const std::string shot = "--screenshot=" + (folder / "winglow.png").string();
  const std::vector<std::string> onePass = {"--display=headless", "--passes=1", "--dump=-"};
  static const std::vector<Program> programs = {
      {"sodweave", "effects", onePass},
      {"tidecell", "effects", onePass},
      {"cinderpit", "effects", onePass},
      {"dropvista", "effects", onePass},
      {"emberchute", "effects", onePass},
      {"snowcells", "effects", onePass},
      {"tarnhollow", "game", {"--display=headless", "--seed=1", "--keys=" + noKeys, "--dump=-"}},
      {"glarebloom", "flare", {"--display=headless", "--frames=1", "--dump=-"}},
      {"winglow", "winglow", {"--display=headless", "--frames=1", "--time=4", shot}},
  };
  for (const Program& p : programs)
    benchmark::RegisterBenchmark((std::string("StartUp/") + p.name).c_str(), StartUp, p)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  if (!bench::runRegistered(argc, argv)) return 1;
  fs::remove_all(folder);
  std::printf(
      "\nheadless run to the first dump / an empty C++ program, median of %d turns "
      "(target: at most %.0f ms and %.0f MiB):\n"
      "  %-10s %6s %6s %6s   %8s %9s\n",
      kTurns, kAimSeconds * 1000, kAimMiB, "program", "wall", "cpu", "peak", "wall ms", "peak MiB");
  for (const Figures& f : figures)
    std::printf("  %-10s %6.2f %6.2f %6.2f   %8.2f %9.2f  %s\n", f.name.c_str(), f.wallRatio,
                f.cpuRatio, f.peakRatio, f.wallSeconds * 1000, f.peakMiB,
                f.wallSeconds <= kAimSeconds && f.peakMiB <= kAimMiB ? "met" : "MISSED");
  return 0;
}
