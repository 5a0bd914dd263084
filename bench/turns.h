// Interleaved turns: a piece of work and its baseline run in turns, the
// order swapped every turn, each timed in the thread's processor time, and
// the median of the turns' ratios is the figure. A change in the machine's
// load, or another process taking the processor, then hits both alike.
#pragma once

#include <time.h>

#include <algorithm>
#include <vector>

namespace bench {

inline double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

template <typename Work>
double timed(Work&& work) {
  const double start = threadSeconds();
  work();
  return threadSeconds() - start;
}

// The middle value (the upper one of an even count).
inline double median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

struct TurnResult {
  double ratio;            // median of baseline time / work time
  double baselineSeconds;  // median time of one baseline turn
};

// Runs `turns` turns of two measurements that each return the seconds their
// turn took (for work timed outside this thread, such as whole processes);
// the ratio is above 1 when the work is faster.
template <typename Baseline, typename Work>
TurnResult medianOfMeasuredTurns(int turns, Baseline&& baseline, Work&& work) {
  std::vector<double> ratios, baselines;
  for (int turn = 0; turn < turns; ++turn) {
    double b = 0, w = 0;
    if (turn % 2) {
      w = work(), b = baseline();
    } else {
      b = baseline(), w = work();
    }
    ratios.push_back(b / w);
    baselines.push_back(b);
  }
  return {median(ratios), median(baselines)};
}

// The same, each turn timed in this thread's processor time.
template <typename Baseline, typename Work>
TurnResult medianOfTurns(int turns, Baseline&& baseline, Work&& work) {
  return medianOfMeasuredTurns(
      turns, [&] { return timed(baseline); }, [&] { return timed(work); });
}

}  // namespace bench
