#include "console/clock.h"

#include <ctime>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace pc {

Clock::Duration SystemClock::now() const {
#ifdef __EMSCRIPTEN__
  // The browser's steady clock in milliseconds, in one call. The standard
  // library's steady clock gets there through a JavaScript trampoline and a
  // call back into the module, and the effects ask for the time a few
  // thousand times a second.
  return std::chrono::duration_cast<Duration>(
      std::chrono::duration<double, std::milli>(emscripten_get_now()));
#else
  return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
#endif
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
  if (d <= Duration::zero()) return;
#ifdef __EMSCRIPTEN__
  // A browser has no thread to put to sleep (sleep_for would spin): the
  // program's code stops here and the browser gets its turn until the time
  // is up.
  emscripten_sleep(static_cast<unsigned>(std::chrono::ceil<std::chrono::milliseconds>(d).count()));
#else
  std::this_thread::sleep_for(d);
#endif
}

}  // namespace pc
