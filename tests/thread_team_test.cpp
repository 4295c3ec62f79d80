#include "util/threads/thread_team.hpp"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <future>
#include <thread>
#include <vector>

#include "tests/support/watchdog.hpp"
#include "util/threads/thread_clock.hpp"
#include "util/threads/turn_counter.hpp"

namespace intsort::detail {
namespace {

// A wake-up that the system lost: a thread asleep on the counter still sees the count within a
// moment, since every sleep has a time limit.
TEST(TurnCounter, ASleeperSeesARaiseThatWokeNobody) {
  turn_counter counter;
  std::promise<void> returned;
  std::future<void> done = returned.get_future();
  std::thread waiter([&] {
    counter.wait_for(1);
    returned.set_value();
  });
  // Long enough for the waiter to stop spinning and sleep.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  counter.raise_without_waking(1);
  const bool woke = done.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  // Wakes it for certain, so that the test ends either way.
  if (!woke) counter.raise_to(1);
  waiter.join();
  EXPECT_TRUE(woke);
}

// A raise wakes a thread asleep on the counter at once, not at the end of its sleep's limit.
TEST(TurnCounter, ARaiseWakesASleeperBeforeItsLimit) {
  using clock = std::chrono::steady_clock;
  turn_counter counter;
  clock::duration slept{};
  std::thread sleeper([&] {
    const auto start = clock::now();
    (void)counter.sleep_for(1, std::chrono::seconds(60));
    slept = clock::now() - start;
  });
  // Long enough for the sleeper to be asleep, on any but the busiest machine; where it is not
  // yet, it sees the count at once.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  counter.raise_to(1);
  sleeper.join();
  EXPECT_LT(slept, std::chrono::seconds(30));
}

// A thread that waits long for a count sleeps rather than spins: it leaves its processor to the
// other work on the machine, using a small part of the time it waits.
TEST(TurnCounter, AWaiterSleepsRatherThanSpins) {
  constexpr std::chrono::milliseconds WAIT{500};
  if (thread_cpu_seconds() < 0.0) GTEST_SKIP() << "the system does not tell a thread's time";
  turn_counter counter;
  double used = 0.0;
  std::thread waiter([&] {
    const double start = thread_cpu_seconds();
    counter.wait_for(1);
    used = thread_cpu_seconds() - start;
  });
  std::this_thread::sleep_for(WAIT);
  counter.raise_to(1);
  waiter.join();
  EXPECT_LT(used, 0.5 * std::chrono::duration<double>(WAIT).count());
}

// Each job runs once for each member asked for and for no other, the calling thread's included,
// however many the team has.
TEST(ThreadTeam, RunsEachJobOnTheMembersAskedFor) {
  thread_team team(4);
  ASSERT_GE(team.size(), 1);
  const testing::watchdog guard([&team] { return team.whereabouts(); });
  for (std::int32_t members = 1; members <= team.size(); ++members) {
    std::vector<std::int32_t> runs(static_cast<std::size_t>(team.size()), 0);
    auto job = [&runs](std::int32_t member) noexcept { ++runs[static_cast<std::size_t>(member)]; };
    team.run(members, job);
    for (std::int32_t member = 0; member < team.size(); ++member) {
      EXPECT_EQ(runs[static_cast<std::size_t>(member)], member < members ? 1 : 0)
          << members << " members, member " << member;
    }
  }
}

// A team kept to fewer members runs its jobs on them alone, and ends the rest without a job.
TEST(ThreadTeam, AKeptTeamRunsOnTheMembersItKeeps) {
  thread_team team(4);
  if (team.size() < 3) GTEST_SKIP() << "the system started " << team.size() - 1 << " workers";
  const testing::watchdog guard([&team] { return team.whereabouts(); });
  std::vector<std::int32_t> runs(static_cast<std::size_t>(team.size()), 0);
  auto job = [&runs](std::int32_t member) noexcept { ++runs[static_cast<std::size_t>(member)]; };
  const std::int32_t started = team.size();
  team.keep(2);
  EXPECT_EQ(team.size(), 2);
  EXPECT_EQ(team.started(), started);
  team.run(2, job);
  for (std::size_t member = 0; member < runs.size(); ++member)
    EXPECT_EQ(runs[member], member < 2 ? 1 : 0) << "member " << member;
}

#if defined(__linux__)
// A team on one processor each: worker w runs on the w-th processor the process may use and on
// no other, and the calling thread stays where it may run.
TEST(ThreadTeam, KeepsEachWorkerToAProcessorOfItsOwn) {
  cpu_set_t usable;
  ASSERT_EQ(sched_getaffinity(0, sizeof usable, &usable), 0);
  std::vector<int> processors;
  for (std::size_t cpu = 0; cpu < std::size_t{CPU_SETSIZE}; ++cpu) {
    if (CPU_ISSET(cpu, &usable)) processors.push_back(static_cast<int>(cpu));
  }
  thread_team team(static_cast<std::int32_t>(processors.size()), true);
  const testing::watchdog guard([&team] { return team.whereabouts(); });
  std::vector<cpu_set_t> masks(static_cast<std::size_t>(team.size()));
  auto job = [&masks](std::int32_t member) noexcept {
    (void)sched_getaffinity(0, sizeof(cpu_set_t), &masks[static_cast<std::size_t>(member)]);
  };
  team.run(team.size(), job);
  EXPECT_TRUE(CPU_EQUAL(masks.data(), &usable)) << "the calling thread";
  for (std::size_t member = 1; member < masks.size(); ++member) {
    EXPECT_EQ(CPU_COUNT(&masks[member]), 1) << "worker " << member;
    EXPECT_TRUE(CPU_ISSET(static_cast<std::size_t>(processors[member]), &masks[member]))
        << "worker " << member;
  }
}
#endif

}  // namespace
}  // namespace intsort::detail
