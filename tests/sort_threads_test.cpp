#include "intsort/sequences/sort_threads.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "sequences/exchange/pass_runner.hpp"
#include "tests/support/affinity.hpp"

#if defined(__linux__)
#include <sched.h>
#endif

namespace intsort {
namespace {

TEST(SortThreads, TheSettingAsksForItsNumberOrForOneThread) {
  struct row {
    const char* text;
    std::int32_t threads;
  };
  const std::vector<row> rows = {
      {nullptr, 1}, {"", 1},      {"1", 1},     {"4", 4},
      {"007", 7},   {"256", 256}, {"257", 256}, {"99999999999999999999", 256},
      {"-2", 1},    {"+4", 1},    {" 4", 1},    {"4 ", 1},
      {"4x", 1},    {"four", 1},
  };
  for (const row& r : rows) {
    EXPECT_EQ(sort_threads_from(r.text), r.threads) << (r.text == nullptr ? "unset" : r.text);
  }
  EXPECT_EQ(sort_threads_from("0"), std::min(usable_processors(), MOST_SORT_THREADS));
  EXPECT_GE(usable_processors(), 1);
}

#if defined(__linux__)
using testing::first_of;

// The processors the process may use are those of its affinity mask, not all that are online.
TEST(SortThreads, UsableProcessorsAreTheAffinityMasks) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  const cpu_set_t one = first_of(all);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const std::int32_t restricted = usable_processors();
  // A sort asked for many threads starts no more than the processors it may use.
  const std::int32_t started = detail::threads_to_start(MOST_SORT_THREADS);
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(restricted, 1);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(usable_processors(), CPU_COUNT(&all));
}
#endif

}  // namespace
}  // namespace intsort
