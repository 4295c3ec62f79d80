#include "intsort/sequences/sort_threads.hpp"

#include <algorithm>
#include <cstdlib>  // std::getenv

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#else
#include <thread>
#endif

namespace intsort {

std::int32_t usable_processors() {
#if defined(_WIN32)
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) == 0) return 1;
  return std::max(__builtin_popcountll(process), 1);
#elif defined(__linux__)
  cpu_set_t mask;
  if (sched_getaffinity(0, sizeof mask, &mask) != 0) return 1;
  return std::max(CPU_COUNT(&mask), 1);
#else
  return std::max(static_cast<std::int32_t>(std::thread::hardware_concurrency()), 1);
#endif
}

std::int32_t sort_threads_from(const char* text) {
  if (text == nullptr || *text == '\0') return 1;
  std::int32_t threads = 0;
  for (const char* digit = text; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return 1;
    threads = std::min(threads * 10 + (*digit - '0'), MOST_SORT_THREADS + 1);
  }
  return threads == 0 ? std::min(usable_processors(), MOST_SORT_THREADS)
                      : std::min(threads, MOST_SORT_THREADS);
}

std::int32_t sort_threads() {
  // Read once a sort: nothing in the program sets it while it runs.
  // NOLINTNEXTLINE(concurrency-mt-unsafe)
  return sort_threads_from(std::getenv("INTSORT_THREADS"));
}

}  // namespace intsort
