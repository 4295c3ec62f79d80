#include "intsort/sequences/sort_threads.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "intsort/sequences/exchange_passes.hpp"
#include "sequences/exchange/blocks.hpp"
#include "util/thread_team.hpp"

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace intsort {
namespace {

using values_t = std::vector<std::int32_t>;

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
// The processors the process may use are those of its affinity mask, not all that are online.
TEST(SortThreads, UsableProcessorsAreTheAffinityMasks) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (std::size_t cpu = 0; cpu < std::size_t{CPU_SETSIZE}; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const std::int32_t restricted = usable_processors();
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(restricted, 1);
  EXPECT_EQ(usable_processors(), CPU_COUNT(&all));
}
#endif

// Random values, the extremes among them.
values_t random_values(std::int32_t count) {
  std::mt19937 engine(1221);
  std::uniform_int_distribution<std::int32_t> wide(INT32_MIN, INT32_MAX);
  values_t values(static_cast<std::size_t>(count));
  std::ranges::generate(values, [&] { return wide(engine); });
  values[3] = INT32_MAX;
  values[100] = INT32_MIN;
  return values;
}

constexpr std::int32_t SHARED_COUNT = 16000;

// The same input sorts to the same values on 1, 2, 3 and many threads, on every set: through
// exchange_passes, and with blocks shared down to 64 rows a thread, so that every set's blocks
// are shared at this count.
TEST(ThreadedSort, EveryThreadCountSortsAlike) {
  const values_t start = random_values(SHARED_COUNT);
  values_t sorted = start;
  std::ranges::sort(sorted);
  for (const instruction_set_path& path : instruction_set_paths()) {
    if (!can_run(path.set)) continue;
    detail::path_kernels kernels = detail::kernels_of(path.set);
    kernels.fewest_values = 0;
    kernels.fewest_rows_a_thread = 64;
    for (const std::int32_t threads : {1, 2, 3, 40}) {
      if (kernels.sweep != nullptr) {
        EXPECT_EQ(detail::plan_block(kernels, SHARED_COUNT, threads).members > 1, threads > 1)
            << path.name << ", " << threads << " threads";
      }
      values_t values = start;
      detail::pass_runner(kernels, values.data(), SHARED_COUNT, threads).run(0, SHARED_COUNT);
      EXPECT_EQ(values, sorted) << path.name << ", " << threads << " threads, shared";
      values = start;
      exchange_passes(values.data(), SHARED_COUNT, 0, SHARED_COUNT, path.set, threads);
      EXPECT_EQ(values, sorted) << path.name << ", " << threads << " threads";
    }
  }
}

// Many threads on one block, more than the plan would ever give it: a few rows each.
TEST(ThreadedSort, ManyThreadsShareOneBlock) {
  const values_t start = random_values(4000);
  const auto count = static_cast<std::int32_t>(start.size());
  for (const instruction_set_path& path : instruction_set_paths()) {
    const detail::path_kernels& kernels = detail::kernels_of(path.set);
    if (!can_run(path.set) || kernels.sweep == nullptr) continue;
    const std::int32_t passes = count / kernels.width;
    values_t expected = start;
    exchange_passes(expected.data(), count, 0, passes, path.set);
    for (const std::int32_t members : {7, 24}) {
      values_t values = start;
      detail::pass_runner(kernels, values.data(), count, members).run_block(0, passes, members);
      EXPECT_EQ(values, expected) << path.name << ", " << members << " threads";
    }
  }
}

#if defined(__linux__)
// In a child process: refuses every new thread, then sorts `start` asking for eight. Drops to an
// unprivileged user where it is the superuser, whom the limit on processes does not bind.
[[noreturn]] void sort_where_no_thread_starts(const values_t& start, const values_t& sorted) {
  constexpr uid_t NOBODY = 65534;
  if (geteuid() == 0 && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) std::_Exit(2);
  const rlimit one_process{1, 1};
  if (setrlimit(RLIMIT_NPROC, &one_process) != 0) std::_Exit(3);
  if (detail::thread_team(8).size() != 1) std::_Exit(4);
  values_t values = start;
  const auto count = static_cast<std::int32_t>(values.size());
  exchange_passes(values.data(), count, 0, count, fastest_instruction_set(), 8);
  std::_Exit(values == sorted ? 0 : 5);
}

// Where the system refuses every new thread, the team is the calling thread alone, and a sort
// asked to use eight gives the same result on it.
TEST(ThreadedSort, ThreadsThatCannotStartLeaveFewerDoingTheSameWork) {
  const values_t start = random_values(SHARED_COUNT);
  values_t sorted = start;
  std::ranges::sort(sorted);
  EXPECT_EXIT(sort_where_no_thread_starts(start, sorted), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace intsort
