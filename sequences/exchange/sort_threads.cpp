#include "intsort/sequences/sort_threads.hpp"

#include <algorithm>
#include <cstdlib>  // std::getenv

#include "util/threads/processors.hpp"

namespace intsort {

std::int32_t usable_processors() { return detail::usable_processors(); }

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
