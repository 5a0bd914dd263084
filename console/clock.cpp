#include "console/clock.h"

#include <ctime>
#include <thread>

namespace pc {

Clock::Duration SystemClock::now() const {
  return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

double SystemClock::secondsSinceMidnight() const {
  if (fixed_) return *fixed_;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  localtime_r(&ts.tv_sec, &local);
  long hundredths = ts.tv_nsec / 10000000L;
  return ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) + hundredths / 100.0;
}

void SystemClock::sleepFor(Duration d) {
  if (d > Duration::zero()) std::this_thread::sleep_for(d);
}

}  // namespace pc
