#pragma once

// Internal to the exchange sort: how a team of threads is judged against one thread, so that a
// team that other work on the machine slows shrinks and one that keeps up may grow again.
#include <chrono>
#include <cstdint>

namespace intsort::detail {

// What the calling thread sees of a shared grid as it weighs the team.
struct grid_tally {
  std::int64_t exchanges;  // of the pieces published so far
  double cpu_seconds;      // the processor time the members have used in the grid so far
  // In the calling thread's fastest piece: near one thread's pace on a processor of its own.
  double seconds_an_exchange;
};

// A shared grid as it ended.
struct grid_outcome {
  std::int32_t members;         // who started it
  std::int32_t members_wanted;  // who were wanted at its end
  std::int64_t exchanges;       // of all its pieces
  // The seconds a compare-exchange took in the fastest piece of any member; 0 where none timed.
  double fastest;
  double worth;  // of a member's pieces against one thread's fastest code (block_plan)
};

// The least share of a team's processor time that its pieces must make good, as one thread on a
// processor of its own would have taken for them: beside other work that keeps the processors
// busy, the members of four sorts sharing five processors made good 0.7 to 0.9 of theirs, and
// threads that waste more hold back the other work more than they speed the sort
// (doc/performance.md).
inline constexpr double LEAST_EFFICIENCY = 0.5;
// A shared grid that reaches this much of its members' worth lets the team grow again.
inline constexpr double GROW_FROM = 0.8;
// A team kept small tries one thread more this long after its limit last changed: the work that
// took the processors from it may have ended.
inline constexpr std::chrono::steady_clock::duration TRY_MORE_AFTER = std::chrono::seconds(1);
// While a shared grid runs, the calling thread weighs the team this often, over a window of at
// least WEIGH_OVER and WEIGH_PIECES_A_MEMBER pieces a member, or of 4 * WEIGH_OVER whatever the
// pieces: a member tells its processor time and work as it ends a piece, so a window of few
// pieces a member, as while the grid fills, weighs little but chance.
inline constexpr std::chrono::steady_clock::duration WEIGH_EVERY = std::chrono::milliseconds(10);
inline constexpr std::chrono::steady_clock::duration WEIGH_OVER = std::chrono::milliseconds(50);
inline constexpr std::int64_t WEIGH_PIECES_A_MEMBER = 4;

// The members of `members` that should go on after their pieces made good `work` seconds of one
// thread's work with `used` seconds of processor time (unknown where 0): half as many where that
// is less than LEAST_EFFICIENCY, at least one.
[[nodiscard]] std::int32_t members_to_keep(std::int32_t members, double work, double used);

// The most threads that the blocks of one sort may share, and the weighings that set it. The
// caller gives every time, so that the rules hold on any timeline; the calling thread of the sort
// alone asks it.
class team_weigher {
 public:
  using clock = std::chrono::steady_clock;

  team_weigher(std::int32_t threads, clock::time_point now)
      : threads_(threads), limit_(threads), limited_at_(now) {}

  // The most threads the next blocks may share: at first `threads`, then what the weighings
  // allow, and one more each TRY_MORE_AFTER that the limit stays below `threads`.
  [[nodiscard]] std::int32_t limit() const { return limit_; }
  std::int32_t limit_at(clock::time_point now);

  // A grid shared by `members` starts at `now`, its pieces `exchanges_a_piece` on average.
  void start_grid(std::int32_t members, std::int64_t exchanges_a_piece, clock::time_point now);

  // While it runs: how many of the `wanted` members should go on, with `processors` that the
  // process may use now. Over each window, one thread on a processor of its own would have run
  // the pieces published at the calling thread's fastest pace: other work on the machine slows a
  // piece only where it takes the member's processor from it. Against the processor time that
  // the members used meanwhile, the rest is what the team wasted waiting, spinning and running
  // pieces twice, which other work on the same processors would have had. A team that wastes too
  // much is halved (members_to_keep), and none keeps more members than `processors`.
  [[nodiscard]] std::int32_t weigh(const grid_tally& tally, std::int32_t wanted,
                                   std::int32_t processors, clock::time_point now);

  // After it, at `now`: one thread would have run it at the pace of the fastest piece of any
  // member. A team slower than that is halved, and one that reached GROW_FROM of its members'
  // worth with all of them, at the limit, may try one more.
  void end_grid(const grid_outcome& outcome, clock::time_point now);

 private:
  void lower_to(std::int32_t members, clock::time_point now);

  std::int32_t threads_;
  std::int32_t limit_;
  clock::time_point limited_at_;  // when limit_ last changed
  // The grid under way: when it started, its window's start and what the tally was then, and
  // the exchanges a window needs.
  clock::time_point grid_started_{};
  clock::time_point window_from_{};
  std::int64_t window_exchanges_ = 0;
  double window_cpu_seconds_ = 0.0;
  std::int64_t enough_exchanges_ = 0;
};

}  // namespace intsort::detail
