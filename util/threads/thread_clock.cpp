/*
 * Gives the calling thread's processor time in seconds from the system's per-thread accounting, or
 * -1.0 where there is none or the call fails.
 */
#include "util/threads/thread_clock.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <time.h>
#endif

namespace intsort::detail {

double thread_cpu_seconds() {
#if defined(_WIN32)
  FILETIME created{};
  FILETIME ended{};
  FILETIME kernel{};
  FILETIME user{};
  if (GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user) == 0) return -1.0;
  // 100-nanosecond units.
  const auto ticks = [](const FILETIME& time) {
    // The halves are joined as a 64-bit integer first: high 1 and low 0 make 4294967296 ticks,
    // about 429.5 seconds.
    return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32U) |
                               time.dwLowDateTime);
  };
  return (ticks(kernel) + ticks(user)) * 1e-7;
#elif defined(CLOCK_THREAD_CPUTIME_ID)
  timespec now{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return -1.0;
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#else
  return -1.0;
#endif
}

}  // namespace intsort::detail
