// The runner of a sort's passes on a team of threads: every thread count sorts alike, members held
// up, cut to one processor, beside busy processes or refused by the system leave the same values,
// and the team shrinks where it falls behind one thread.
#include "sequences/exchange/pass_runner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "intsort/sequences/exchange_passes.hpp"
#include "intsort/sequences/sort_threads.hpp"
#include "sequences/exchange/block_plan.hpp"
#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/piece_grid.hpp"
#include "tests/support/affinity.hpp"
#include "tests/support/plain_exchange.hpp"
#include "tests/support/shared_blocks.hpp"
#include "tests/support/watchdog.hpp"
#include "util/threads/thread_team.hpp"

#if defined(__linux__)
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace intsort {
namespace {

using values_t = std::vector<std::int32_t>;
#if defined(__linux__)
using testing::first_of;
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

// The runner's passes [first, last) under a watchdog that ends the test where its threads stop
// moving.
void run_watched(detail::pass_runner& runner, std::int32_t first, std::int32_t last) {
  const testing::watchdog guard([&runner] { return runner.whereabouts(); });
  runner.run(first, last);
}

// One block as `plan` says, watched so.
void run_watched(detail::pass_runner& runner, const detail::block_plan& plan) {
  const testing::watchdog guard([&runner] { return runner.whereabouts(); });
  runner.run_block(0, plan);
}

// The same input sorts to the same values on 1, 2, 3 and many threads, on every set: through
// exchange_passes, and with blocks shared down to ranges of 64 values, so that every set's blocks
// are shared at this count.
TEST(ThreadedSort, EveryThreadCountSortsAlike) {
  const values_t start = random_values(SHARED_COUNT);
  values_t sorted = start;
  std::ranges::sort(sorted);
  for (const instruction_set_path& path : instruction_set_paths()) {
    if (!can_run(path.set)) continue;
    detail::path_kernels kernels = detail::kernels_of(path.set);
    kernels.fewest_values = 0;
    kernels.fewest_wave_range = 64;
    kernels.fewest_stretch_range = 64;
    kernels.wave_speed = 1.0;
    kernels.fewest_values_for_threads = 0;
    for (const std::int32_t threads : {1, 2, 3, 40}) {
      EXPECT_EQ(detail::plan_block(kernels, SHARED_COUNT, threads).members > 1, threads > 1)
          << path.name << ", " << threads << " threads";
      values_t values = start;
      detail::pass_runner runner(kernels, values.data(), SHARED_COUNT, threads);
      run_watched(runner, 0, SHARED_COUNT);
      EXPECT_EQ(values, sorted) << path.name << ", " << threads << " threads, shared";
      EXPECT_LE(runner.threads_started(), threads) << path.name << ", " << threads << " threads";
      EXPECT_LE(runner.team_limit(), threads) << path.name << ", " << threads << " threads";
      values = start;
      exchange_passes(values.data(), SHARED_COUNT, 0, SHARED_COUNT, path.set, threads);
      EXPECT_EQ(values, sorted) << path.name << ", " << threads << " threads";
    }
  }
}

// A sort starts its threads only from its kernels' fewest values for threads on: below, its
// blocks that threads would share run on one thread, and the result is the same.
TEST(ThreadedSort, ThreadsStartFromTheFewestValuesForThreads) {
  detail::path_kernels kernels;
  if (testing::shared_block_kernels(kernels) == nullptr) GTEST_SKIP() << "no set here has blocks";
  constexpr std::int32_t MEMBERS = 3;
  const std::int32_t count = testing::count_sharing_a_block(kernels, MEMBERS);
  ASSERT_GT(count, 0);
  const values_t start = random_values(count);
  values_t sorted = start;
  std::ranges::sort(sorted);
  for (const std::int32_t fewest : {count + 1, count}) {
    kernels.fewest_values_for_threads = fewest;
    values_t values = start;
    detail::pass_runner runner(kernels, values.data(), count, MEMBERS);
    run_watched(runner, 0, count);
    EXPECT_EQ(runner.threads_started(), fewest <= count ? MEMBERS : 0) << "threads from " << fewest;
    EXPECT_EQ(values, sorted) << "threads from " << fewest;
  }
}

// Many threads on one block, more than the plan would ever give it: a few ranges of a few values
// each, of the wave and of stretches.
TEST(ThreadedSort, ManyThreadsShareOneBlock) {
  const values_t start = random_values(4000);
  const auto count = static_cast<std::int32_t>(start.size());
  for (const instruction_set_path& path : instruction_set_paths()) {
    if (!can_run(path.set)) continue;
    detail::path_kernels kernels = detail::kernels_of(path.set);
    kernels.fewest_wave_range = 16;
    kernels.fewest_stretch_range = kernels.width;
    const std::int32_t passes = count / 2;
    values_t expected = start;
    exchange_passes(expected.data(), count, 0, passes, path.set);
    for (const detail::piece_kind kind :
         {detail::piece_kind::wave, detail::piece_kind::stretches}) {
      if (kind == detail::piece_kind::stretches && kernels.stretch_piece == nullptr) continue;
      for (const std::int32_t members : {7, 24}) {
        values_t values = start;
        detail::pass_runner runner(kernels, values.data(), count, members);
        run_watched(runner,
                    testing::plan_of(kernels, count, kind, passes, members, 2 * kernels.levels));
        EXPECT_EQ(values, expected) << path.name << ", " << members << " threads";
      }
    }
  }
}

// A member held up in a piece it has claimed, as when another program takes its processor: the
// others run the piece into a copy of their own and go on to the block's last piece while it is
// held, and the block leaves what the plain loop leaves, for the wave and for stretches. The
// member is held until then, so a block that waited for it would never end. What the hook, a
// plain function, shares with the test is static.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
struct held_member {
  // A piece of a middle range, and the last piece of the block.
  static constexpr std::int32_t GO = 2;
  static constexpr std::int32_t LAST_GO = 7;
  static inline std::int32_t range = 0;
  static inline std::int32_t last_range = 0;
  static inline std::atomic<bool> held{false};
  static inline std::atomic<bool> last_claimed{false};

  static void hook(std::int32_t /*member*/, std::int32_t go, std::int32_t range_claimed) {
    if (go == LAST_GO && range_claimed == last_range) last_claimed = true;
    if (go != GO || range_claimed != range || held.exchange(true)) return;
    // Until the others reach the last piece, however long they take: where they never do, the
    // watchdog reports the grid that stopped moving.
    while (!last_claimed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

TEST(ThreadedSort, APieceWhoseRunnerIsHeldUpIsRunByAnother) {
  detail::path_kernels kernels;
  if (testing::shared_block_kernels(kernels) == nullptr) GTEST_SKIP() << "no set here has blocks";
  constexpr std::int32_t MEMBERS = 3;
  const std::int32_t workers = detail::thread_team(MEMBERS).size() - 1;
  if (workers < MEMBERS - 1) GTEST_SKIP() << "the system started " << workers << " workers";
  for (const detail::piece_kind kind : {detail::piece_kind::wave, detail::piece_kind::stretches}) {
    // Eight gos, over as many ranges as such a block of the team has.
    const std::int32_t go =
        kind == detail::piece_kind::wave ? kernels.wave_passes : 2 * kernels.levels;
    const std::int32_t passes = (held_member::LAST_GO + 1) * go;
    const std::int32_t count =
        std::max(2 * passes, testing::count_sharing_a_block(kernels, MEMBERS));
    const detail::block_plan plan = testing::plan_of(kernels, count, kind, passes, MEMBERS, go);
    ASSERT_GT(plan.ranges, 2);
    const values_t start = random_values(count);
    values_t expected = start;
    testing::plain_exchange_passes(expected.data(), count, 0, passes);
    values_t values = start;
    held_member::range = plan.ranges / 2;
    held_member::last_range = plan.ranges - 1;
    held_member::held = false;
    held_member::last_claimed = false;
    detail::piece_claimed_hook = held_member::hook;
    detail::pass_runner runner(kernels, values.data(), count, MEMBERS);
    run_watched(runner, plan);
    detail::piece_claimed_hook = nullptr;
    const char* const kind_name = kind == detail::piece_kind::wave ? "wave" : "stretches";
    ASSERT_TRUE(held_member::held) << kind_name << ": no member was ever held up";
    EXPECT_EQ(values, expected) << kind_name;
  }
}

// A team that a held-up member makes slower than one thread shrinks for the blocks after, and the
// block leaves what the plain loop leaves. The member held is the one that claims the block's
// first piece, which every other waits for, so that the block lasts the hold whatever the machine
// does: the calling thread as a rule, or a worker that started before it looked (under an
// emulator, where starting threads is slow), whose piece another then backs up. By how much the
// team shrinks and when it grows again are the weigher's rules, on timelines of their own
// (team_weigher_test.cpp).
TEST(ThreadedSort, ATeamSlowerThanOneThreadShrinks) {
  detail::path_kernels kernels;
  if (testing::shared_block_kernels(kernels) == nullptr) GTEST_SKIP() << "no set here has blocks";
  constexpr std::int32_t MEMBERS = 4;
  const std::int32_t count = 64 * MEMBERS * kernels.width * 2;
  const std::int32_t passes = count / kernels.width;
  const values_t start = random_values(count);
  values_t expected = start;
  testing::plain_exchange_passes(expected.data(), count, 0, passes);
  values_t values = start;
  detail::pass_runner runner(kernels, values.data(), count, MEMBERS);
  ASSERT_EQ(runner.team_limit(), MEMBERS);
  // Half a second: far longer than one thread takes for the whole block, even emulated.
  static std::atomic<bool> held{false};
  held = false;
  detail::piece_claimed_hook = [](std::int32_t, std::int32_t, std::int32_t) {
    if (!held.exchange(true)) std::this_thread::sleep_for(std::chrono::milliseconds(500));
  };
  run_watched(runner, testing::plan_of(kernels, count, detail::piece_kind::stretches, passes,
                                       MEMBERS, kernels.levels));
  detail::piece_claimed_hook = nullptr;
  EXPECT_TRUE(held);
  EXPECT_LT(runner.team_limit(), MEMBERS);
  EXPECT_GE(runner.team_limit(), 1);
  EXPECT_EQ(values, expected);
}

#if defined(__linux__)
// In a child process: a shared block whose calling thread is cut to one processor while it runs,
// as `taskset -a -p` cuts a process, after which the others leave between pieces: the block
// still leaves what the plain loop leaves, and the team is one thread for the blocks after.
[[noreturn]] void cut_to_one_processor_while_sharing(const detail::path_kernels& kernels) {
  constexpr std::int32_t MEMBERS = 4;
  const std::int32_t count = testing::count_sharing_a_block(kernels, MEMBERS);
  const detail::block_plan plan = detail::plan_block(kernels, count, MEMBERS);
  if (count == 0 || plan.members != MEMBERS) std::_Exit(2);
  const values_t start = random_values(count);
  values_t expected = start;
  testing::plain_exchange_passes(expected.data(), count, 0, plan.passes);
  // The calling thread, as it claims its first piece, then long enough for the team to be
  // weighed once that piece is done.
  static std::atomic<bool> cut{false};
  detail::piece_claimed_hook = [](std::int32_t member, std::int32_t, std::int32_t) {
    if (member != 0 || cut.exchange(true)) return;
    cpu_set_t all;
    if (sched_getaffinity(0, sizeof all, &all) != 0) std::_Exit(3);
    const cpu_set_t one = first_of(all);
    if (sched_setaffinity(0, sizeof one, &one) != 0) std::_Exit(4);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  };
  values_t values = start;
  detail::pass_runner runner(kernels, values.data(), count, MEMBERS);
  run_watched(runner, plan);
  detail::piece_claimed_hook = nullptr;
  if (values != expected) std::_Exit(5);
  std::_Exit(runner.team_limit() == 1 ? 0 : 6);
}

TEST(ThreadedSort, ATeamCutToOneProcessorWhileItRunsGoesOnAsOne) {
  detail::path_kernels kernels;
  if (testing::shared_block_kernels(kernels) == nullptr) GTEST_SKIP() << "no set here has blocks";
  EXPECT_EXIT(cut_to_one_processor_while_sharing(kernels), ::testing::ExitedWithCode(0), "");
}
#endif

// A block tells whoever follows it how far it is while it runs, on one thread and on several:
// shares of its pieces that never go back, some between none and all.
TEST(ThreadedSort, ABlockTellsItsProgressWhileItRuns) {
  detail::path_kernels kernels;
  if (testing::shared_block_kernels(kernels) == nullptr) GTEST_SKIP() << "no set here has blocks";
  constexpr std::int32_t MEMBERS = 3;
  // Enough pieces that the calling thread sees some done and some not.
  const std::int32_t count = 8 * testing::count_sharing_a_block(kernels, MEMBERS);
  ASSERT_GT(count, 0);
  for (const std::int32_t members : {1, MEMBERS}) {
    const detail::block_plan plan = detail::plan_block(kernels, count, members);
    ASSERT_EQ(plan.members, members);
    std::vector<double> shares;
    // At every chance, so that the reports do not hang on the clock.
    const detail::progress_follower follower{[&shares](double share) { shares.push_back(share); },
                                             std::chrono::steady_clock::duration::zero()};
    values_t values = random_values(count);
    detail::pass_runner(kernels, values.data(), count, members).run_block(0, plan, &follower);
    ASSERT_FALSE(shares.empty()) << members << " threads";
    EXPECT_TRUE(std::ranges::is_sorted(shares)) << members << " threads";
    EXPECT_GE(shares.front(), 0.0) << members << " threads";
    EXPECT_LE(shares.back(), 1.0) << members << " threads";
    EXPECT_TRUE(std::ranges::any_of(shares, [](double share) { return share > 0 && share < 1; }))
        << members << " threads";
  }
}

#if defined(__linux__)
// In a child process on one processor beside a busy process: a sort shared by four threads, more
// than the processors it has, still sorts right. Generous in time, since the threads take turns.
[[noreturn]] void sort_beside_a_busy_process(const detail::path_kernels& kernels,
                                             const values_t& start, const values_t& sorted) {
  cpu_set_t all;
  if (sched_getaffinity(0, sizeof all, &all) != 0) std::_Exit(2);
  const cpu_set_t one = first_of(all);
  if (sched_setaffinity(0, sizeof one, &one) != 0) std::_Exit(3);
  const pid_t parent = getpid();
  const pid_t busy = fork();
  if (busy < 0) std::_Exit(4);
  if (busy == 0) {
    // Busy until killed, or until the sort's process has ended however it ended, when the busy
    // process is handed to another parent: it never outlives the test.
    while (getppid() == parent) {
    }
    std::_Exit(0);
  }
  values_t values = start;
  const auto count = static_cast<std::int32_t>(values.size());
  detail::pass_runner runner(kernels, values.data(), count, 4);
  run_watched(runner, 0, count);
  kill(busy, SIGKILL);
  waitpid(busy, nullptr, 0);
  std::_Exit(values == sorted ? 0 : 5);
}

// Random values, and the same sorted, whose first block `kernels` shares among `members`
// threads; none where no count up to a million does.
struct shared_input {
  values_t start;
  values_t sorted;
};
shared_input input_sharing_a_block(const detail::path_kernels& kernels, std::int32_t members) {
  const std::int32_t count = testing::count_sharing_a_block(kernels, members);
  if (count == 0) return {};
  shared_input input{random_values(count), {}};
  input.sorted = input.start;
  std::ranges::sort(input.sorted);
  return input;
}

TEST(ThreadedSort, MoreThreadsThanProcessorsBesideABusyProcessSortRight) {
  detail::path_kernels kernels;
  if (testing::shared_block_kernels(kernels) == nullptr) GTEST_SKIP() << "no set here has blocks";
  const shared_input input = input_sharing_a_block(kernels, 4);
  ASSERT_FALSE(input.start.empty());
  EXPECT_EXIT(sort_beside_a_busy_process(kernels, input.start, input.sorted),
              ::testing::ExitedWithCode(0), "");
}
#endif

#if defined(__linux__)
// In a child process, as an unprivileged user where it is the superuser, whom the limit on
// processes does not bind: lets the process start only the first `threads` (at least one) new
// threads it asks for, whatever other processes the user has.
// A thread that has been joined may count against the limit on processes for a moment longer,
// until the system has reaped it (under QEMU, until the emulator's own thread has ended too).
void wait_for_ended_threads() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

[[nodiscard]] bool limit_new_threads(std::int32_t threads) {
  constexpr uid_t NOBODY = 65534;
  if (geteuid() == 0 && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) return false;
  rlimit limit{};
  if (getrlimit(RLIMIT_NPROC, &limit) != 0) return false;
  // The user's processes and threads count against the limit: it is raised from one until the
  // first new thread starts.
  for (limit.rlim_cur = 1; limit.rlim_cur <= limit.rlim_max && limit.rlim_cur < 1U << 16;
       ++limit.rlim_cur) {
    if (setrlimit(RLIMIT_NPROC, &limit) != 0) return false;
    if (detail::thread_team(2).size() == 2) {
      wait_for_ended_threads();
      limit.rlim_cur += static_cast<rlim_t>(threads - 1);
      return setrlimit(RLIMIT_NPROC, &limit) == 0;
    }
  }
  return false;
}

// In a child process: sorts `start`, which a block shared by eight threads would sort, asking
// for eight where the system lets `started` of them start (the calling thread among them).
[[noreturn]] void sort_where_some_threads_start(const detail::path_kernels& kernels,
                                                const values_t& start, const values_t& sorted,
                                                std::int32_t started) {
  values_t values = start;
  const auto count = static_cast<std::int32_t>(values.size());
  // One thread more for the watchdog.
  if (!limit_new_threads(started)) std::_Exit(2);
  detail::pass_runner runner(kernels, values.data(), count, 8);
  const testing::watchdog guard([&runner] { return runner.whereabouts(); });
  for (int attempt = 0; detail::thread_team(8).size() != started; ++attempt) {
    if (attempt == 20) std::_Exit(3);
    wait_for_ended_threads();
  }
  wait_for_ended_threads();
  runner.run(0, count);
  if (values != sorted) std::_Exit(4);
  values = start;
  exchange_passes(values.data(), count, 0, count, widest_instruction_set(), 8);
  std::_Exit(values == sorted ? 0 : 5);
}

// Where the system refuses every new thread, the team is the calling thread alone; where it lets
// some start, the team is those that did. Either way a sort asked to use eight threads gives the
// same result on them.
TEST(ThreadedSort, ThreadsThatCannotStartLeaveFewerDoingTheSameWork) {
  detail::path_kernels kernels;
  if (testing::shared_block_kernels(kernels) == nullptr) GTEST_SKIP() << "no set here has blocks";
  const shared_input input = input_sharing_a_block(kernels, 8);
  ASSERT_FALSE(input.start.empty());
  for (const std::int32_t started : {1, 3}) {
    EXPECT_EXIT(sort_where_some_threads_start(kernels, input.start, input.sorted, started),
                ::testing::ExitedWithCode(0), "")
        << started << " of 8 threads started";
  }
}
#endif

}  // namespace
}  // namespace intsort
