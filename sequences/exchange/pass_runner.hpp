#pragma once

// Internal to the exchange sort: what runs a sort's passes, block after block, on a set's kernels
// and on one thread or a team that follows what the machine gives.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "sequences/exchange/block_plan.hpp"
#include "sequences/exchange/grid_scratch.hpp"
#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/piece_grid.hpp"
#include "sequences/exchange/progress_follower.hpp"
#include "sequences/exchange/team_weigher.hpp"
#include "util/threads/thread_team.hpp"

namespace intsort::detail {

// Runs the passes of one sort over values[0, count) with a set's kernels, block after block as
// plan_block says: grids of pieces (piece_grid.hpp) on one thread or shared by a team of up to
// `threads_asked`, then the wave for the last passes. It keeps one grid_scratch for all the
// blocks, and one team, as many as the first shared block wants, started for it where the values
// left are at least the kernels' fewest values for threads. Where a grid's scratch cannot be had,
// the block's passes run as the wave on one thread, and where a thread cannot be started, fewer
// share the blocks. While a shared block runs, and after it, the team is weighed against one
// thread (team_weigher.hpp): a team that falls behind shrinks, for the rest of the block and the
// blocks that follow, and one that keeps up grows again.
// What the members of a runner's shared grids did, summed over the grids so far: where a team's
// time goes, for a benchmark to print.
struct team_tally {
  std::int64_t grids = 0;
  double member_seconds = 0.0;    // the members' time in the grids
  double busy_seconds = 0.0;      // running pieces
  double sleeping_seconds = 0.0;  // asleep, waiting for a piece; the rest they looked and spun
  double cpu_seconds = 0.0;       // processor time, where the system tells it
  std::int64_t pieces = 0;
  std::int64_t dropped = 0;  // run and then dropped, another runner having published first
};

class pass_runner {
 public:
  pass_runner(const path_kernels& kernels, std::int32_t* values, std::int32_t count,
              std::int32_t threads_asked);

  // The passes of the next block when `values_left` values are still to sort; the wave's where
  // no block pays.
  [[nodiscard]] std::int32_t block_passes(std::int32_t values_left);

  // Runs passes [first, last), telling `progress`, where given, the share of them done while a
  // block runs. Requires 0 <= first.
  void run(std::int32_t first, std::int32_t last, const progress_follower* progress = nullptr);

  // Runs passes [first, first + plan.passes) as one block, as `plan` says, on plan.members
  // threads or as many as could be started, telling `progress`, where given, the share of it
  // done. Requires 0 < plan.passes < count - first.
  void run_block(std::int32_t first, block_plan plan, const progress_follower* progress = nullptr);

  // The team limit: the most threads the next blocks may share, at first the threads asked for,
  // then what the team's weighings allow.
  [[nodiscard]] std::int32_t team_limit() const { return weigher_.limit(); }

  // The threads that the team started with, the calling thread among them; 0 before any block is
  // shared.
  [[nodiscard]] std::int32_t threads_started() const {
    return team_ == nullptr ? 0 : team_->started();
  }

  // The threads that sort now: 1 before the team starts, then the team's size, but for those
  // that the team limit keeps out for now.
  [[nodiscard]] std::int32_t threads_running() const {
    return team_ == nullptr ? 1 : std::min(team_->size(), weigher_.limit());
  }

  [[nodiscard]] const team_tally& tally() const { return tally_; }

  // Where each member of the grid that threads share now stands, each range's ledger and the
  // team, one line each; empty while no such grid runs. Safe from any thread while the runner
  // lives: for a report of a grid that has stopped moving.
  [[nodiscard]] std::string whereabouts() const;

 private:
  // The threads the next block may have: the team's size, or before it starts the threads asked
  // for, within the team limit; 1 where too few values are left to start the team.
  [[nodiscard]] std::int32_t threads_at_hand(std::int32_t values_left);
  void start_team(std::int32_t members);
  template <class Kind>
  void run_grid(std::int32_t first, const block_plan& plan, const progress_follower* progress);
  template <class Kind>
  void share_grid(const piece_grid& grid);
  // Tells whereabouts() whether `grid` is shared now.
  void set_sharing(bool sharing, const piece_grid& grid);
  // The members of `grid` that should go on, after `exchanges` of its pieces were published.
  [[nodiscard]] std::int32_t weigh_team(const piece_grid& grid, std::int64_t exchanges,
                                        double seconds_an_exchange);
  // After a shared grid: the team weighed once more, and its members' doings added to the tally.
  void after_shared_grid(const piece_grid& grid, const block_plan& plan);

  const path_kernels& kernels_;
  std::int32_t* values_;
  std::int32_t count_;
  std::int32_t threads_asked_;
  team_weigher weigher_;
  std::unique_ptr<thread_team> team_;
  grid_scratch scratch_;
  std::atomic<std::int32_t> members_wanted_{0};
  team_tally tally_;
  // Whether a grid that threads share runs, with its members and ranges: set and read under the
  // lock, so that a report never reads the ledgers and activities while the runner makes them
  // anew for the next grid.
  mutable std::mutex sharing_lock_;
  bool sharing_ = false;
  std::int32_t sharing_members_ = 0;
  std::int32_t sharing_ranges_ = 0;
};

// The threads that a sort asked to use `threads` starts: no more than the processors the process
// may run on, since a thread beyond them only takes turns with the others.
[[nodiscard]] std::int32_t threads_to_start(std::int32_t threads);

}  // namespace intsort::detail
