#include "util/threads/thread_team.hpp"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "tests/support/watchdog.hpp"

namespace intsort::detail {
namespace {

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
