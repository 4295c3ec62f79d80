// The team's weighing on timelines of the test's own: the times, the pieces published and the
// processor time used are given, never measured, so each rule is tried at its edges whatever the
// machine is doing.
#include "sequences/exchange/team_weigher.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace intsort::detail {
namespace {

using clock_type = team_weigher::clock;
using std::chrono::milliseconds;

// The time `ms` milliseconds after the weigher was made.
clock_type::time_point at(std::int64_t ms) { return clock_type::time_point{} + milliseconds(ms); }

// A grid of 4 members whose pieces are 1,000 compare-exchanges each, at 1 us an exchange: a
// window needs 16,000 compare-exchanges published, and makes good 16 ms of one thread's work.
constexpr std::int32_t MEMBERS = 4;
constexpr std::int64_t EXCHANGES_A_PIECE = 1000;
constexpr std::int64_t ENOUGH = EXCHANGES_A_PIECE * WEIGH_PIECES_A_MEMBER * MEMBERS;
constexpr double SECONDS_AN_EXCHANGE = 1e-6;
// Processor time that makes good the work of ENOUGH exchanges, and time that wastes most of it.
constexpr double THRIFTY = 0.9 * ENOUGH * SECONDS_AN_EXCHANGE / LEAST_EFFICIENCY;
constexpr double WASTEFUL = 1.1 * ENOUGH * SECONDS_AN_EXCHANGE / LEAST_EFFICIENCY;

// One weighing while the grid runs: when, the tally then, the members wanted and the processors
// the process may use; the members that should go on, and the team's limit after.
struct weighing {
  std::int64_t ms;
  std::int64_t exchanges;
  double cpu_seconds;
  std::int32_t wanted;
  std::int32_t processors;
  std::int32_t answer;
  std::int32_t limit;
};

struct weighing_case {
  const char* name;
  std::vector<weighing> steps;
};

// A window closes once it has lasted WEIGH_OVER with WEIGH_PIECES_A_MEMBER pieces a member
// published, or 4 * WEIGH_OVER whatever was published; only then is the team's processor time
// weighed, over that window alone. Processors the process lost count at once.
TEST(TeamWeigher, WeighsAWindowOfEnoughTimeAndPieces) {
  constexpr std::int64_t OVER = WEIGH_OVER / milliseconds(1);
  const std::vector<weighing_case> cases = {
      {"a thrifty team stays", {{OVER, ENOUGH, THRIFTY, 4, 8, 4, 8}}},
      {"a wasteful team is halved", {{OVER, ENOUGH, WASTEFUL, 4, 8, 2, 2}}},
      {"too soon to weigh", {{OVER - 1, ENOUGH, 1.0, 4, 8, 4, 8}}},
      {"too few pieces to weigh", {{OVER, ENOUGH - 1, 1.0, 4, 8, 4, 8}}},
      {"long enough whatever the pieces", {{4 * OVER, 1, 1.0, 4, 8, 2, 2}}},
      {"not quite long enough for few pieces", {{4 * OVER - 1, 1, 1.0, 4, 8, 4, 8}}},
      {"time the system cannot tell", {{4 * OVER, ENOUGH, 0.0, 4, 8, 4, 8}}},
      {"fewer processors, before any window closes", {{1, 0, 0.0, 4, 3, 3, 3}}},
      {"fewer processors, then a wasteful window", {{OVER, ENOUGH, WASTEFUL, 4, 3, 1, 1}}},
      {"halved down to one, never to none",
       {{OVER, ENOUGH, WASTEFUL, 2, 8, 1, 1}, {2 * OVER, 2 * ENOUGH, 2 * WASTEFUL, 1, 8, 1, 1}}},
      // Each window counts from where the last one closed: its pieces, time and processor time.
      {"a second window's pieces count from the first's end",
       {{OVER, ENOUGH, THRIFTY, 4, 8, 4, 8}, {2 * OVER, 2 * ENOUGH - 1, 1.0, 4, 8, 4, 8}}},
      {"a second window's time counts from the first's end",
       {{OVER, ENOUGH, THRIFTY, 4, 8, 4, 8}, {2 * OVER - 1, 3 * ENOUGH, 1.0, 4, 8, 4, 8}}},
      {"a second window's processor time counts from the first's end",
       {{OVER, ENOUGH, WASTEFUL, 4, 8, 2, 2},
        {2 * OVER, 2 * ENOUGH, WASTEFUL + THRIFTY, 2, 8, 2, 2}}},
  };
  for (const weighing_case& c : cases) {
    team_weigher weigher(8, at(0));
    weigher.start_grid(MEMBERS, EXCHANGES_A_PIECE, at(0));
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const weighing& s = c.steps[i];
      const std::string where = std::string(c.name) + ", step " + std::to_string(i);
      EXPECT_EQ(weigher.weigh({s.exchanges, s.cpu_seconds, SECONDS_AN_EXCHANGE}, s.wanted,
                              s.processors, at(s.ms)),
                s.answer)
          << where;
      EXPECT_EQ(weigher.limit(), s.limit) << where;
    }
  }
}

// Once a shared grid has run: against one thread at the pace of the team's fastest piece, a team
// slower than one thread is halved, and one that reached GROW_FROM of its members' worth, with all
// of them to the end and at its limit, may take one thread more, up to the threads asked for.
TEST(TeamWeigher, AGridSlowerThanOneThreadHalvesTheTeamAndOneNearItsWorthGrowsIt) {
  struct row {
    const char* name;
    std::int32_t threads;
    std::int32_t limit_before;  // lowered so before the grid, as fewer processors lower it
    std::int32_t members;
    std::int32_t members_wanted;
    double fastest;  // seconds an exchange; the grid has 1,000,000 exchanges and took 100 ms
    double worth;
    std::int32_t limit;
  };
  // One thread would take 100 ms at 1e-7 s an exchange: a speed-up of fastest / 1e-7.
  const std::vector<row> rows = {
      {"slower than one thread", 8, 4, 4, 4, 0.99e-7, 1.0, 2},
      {"a little faster than one thread", 8, 4, 4, 4, 1.01e-7, 1.0, 4},
      {"slower for the members' worth", 8, 4, 4, 4, 1.5e-7, 0.5, 2},
      {"just past GROW_FROM of its members' worth", 8, 4, 4, 4, 1.01 * 4 * GROW_FROM * 1e-7, 1.0,
       5},
      {"just short of it", 8, 4, 4, 4, 0.99 * 4 * GROW_FROM * 1e-7, 1.0, 4},
      {"fast, but a member left", 8, 4, 4, 3, 4e-7, 1.0, 4},
      {"fast, but below its limit", 8, 6, 4, 4, 4e-7, 1.0, 6},
      {"fast, at the threads asked for", 4, 4, 4, 4, 4e-7, 1.0, 4},
      {"a pair halved to one", 8, 2, 2, 2, 0.5e-7, 1.0, 1},
      {"no piece timed", 8, 4, 4, 4, 0.0, 1.0, 4},
  };
  for (const row& r : rows) {
    team_weigher weigher(r.threads, at(0));
    if (r.limit_before < r.threads)
      (void)weigher.weigh({0, 0.0, 0.0}, r.threads, r.limit_before, at(0));
    ASSERT_EQ(weigher.limit(), r.limit_before) << r.name;
    weigher.start_grid(r.members, EXCHANGES_A_PIECE, at(0));
    weigher.end_grid({r.members, r.members_wanted, 1000000, r.fastest, r.worth}, at(100));
    EXPECT_EQ(weigher.limit(), r.limit) << r.name;
  }
}

// A team kept small tries one thread more each TRY_MORE_AFTER that its limit stays, up to the
// threads asked for; a weighing that lowers the limit starts the wait anew.
TEST(TeamWeigher, AKeptSmallTeamTriesOneMoreEachSecond) {
  constexpr std::int64_t AFTER = TRY_MORE_AFTER / milliseconds(1);
  team_weigher weigher(4, at(0));
  EXPECT_EQ(weigher.limit_at(at(5 * AFTER)), 4) << "never beyond the threads asked for";
  (void)weigher.weigh({0, 0.0, 0.0}, 4, 1, at(0));
  struct step {
    std::int64_t ms;
    std::int32_t lowered_to;  // by a weighing at `ms` where the processors fall to it; 0: none
    std::int32_t limit;
  };
  const std::vector<step> steps = {
      {AFTER - 1, 0, 1},       {AFTER, 0, 2},           {2 * AFTER - 1, 0, 2},
      {2 * AFTER, 0, 3},       {2 * AFTER + 500, 2, 2}, {3 * AFTER, 0, 2},
      {3 * AFTER + 500, 0, 3}, {5 * AFTER, 0, 4},       {9 * AFTER, 0, 4},
  };
  for (const step& s : steps) {
    if (s.lowered_to > 0) (void)weigher.weigh({0, 0.0, 0.0}, 4, s.lowered_to, at(s.ms));
    EXPECT_EQ(weigher.limit_at(at(s.ms)), s.limit) << "at " << s.ms << " ms";
  }
}

// While a shared block runs, a team whose members wasted more than the least share of their
// processor time is halved, down to one, and one that made good enough of it, or whose time the
// system cannot tell, stays.
TEST(TeamWeigher, ATeamThatWastesItsProcessorTimeIsHalved) {
  struct row {
    std::int32_t members;
    double work;
    double used;
    std::int32_t kept;
  };
  const double least = LEAST_EFFICIENCY;
  for (const row& r : {row{4, least, 1.0, 4}, row{4, 0.99 * least, 1.0, 2}, row{5, 0.0, 1.0, 2},
                       row{2, 0.0, 1.0, 1}, row{1, 0.0, 1.0, 1}, row{4, 0.0, 0.0, 4}}) {
    EXPECT_EQ(members_to_keep(r.members, r.work, r.used), r.kept)
        << r.members << " members, " << r.work << " s of work in " << r.used << " s";
  }
}

}  // namespace
}  // namespace intsort::detail
