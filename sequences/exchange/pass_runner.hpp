#pragma once

// Internal to the exchange sort: what runs a sort's passes, block after block, on a set's kernels
// and on one thread or a team that follows what the machine gives.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/progress_follower.hpp"
#include "sequences/exchange/scratch.hpp"
#include "sequences/exchange/shared_wave.hpp"
#include "util/thread_team.hpp"

namespace intsort::detail {

// Runs the passes of one sort over values[0, count) with a set's kernels: on one thread in
// blocks of stretches while they pay, through a scratch buffer that it allocates when the first
// block does and keeps, and on up to `threads` threads in waves that they share, as many as the
// first shared wave wants, started for it and kept too. Where a buffer cannot be had, the wave
// runs on one thread, and where a thread cannot be started, fewer share the waves. After each
// shared wave it compares the wave's speed with one thread's: a team that falls behind shrinks
// for the waves that follow, and one that keeps up grows again.
class pass_runner {
 public:
  pass_runner(const path_kernels& kernels, std::int32_t* values, std::int32_t count,
              std::int32_t threads);

  // The passes of the next block when `values_left` values are still to sort; the wave's where
  // no block pays.
  [[nodiscard]] std::int32_t block_passes(std::int32_t values_left);

  // Runs passes [first, last), telling `progress`, where given, the share of them done while a
  // block runs. Requires 0 <= first.
  void run(std::int32_t first, std::int32_t last, const progress_follower* progress = nullptr);

  // Runs passes [first, first + passes) as one block: a wave shared by `members` threads, or by
  // as many as could be started, or with one member a block of stretches, telling `progress`,
  // where given, the share of it done. Requires 0 < passes < count - first, and with one member
  // passes <= (count - first) / width.
  void run_block(std::int32_t first, std::int32_t passes, std::int32_t members,
                 const progress_follower* progress = nullptr);

  // The most threads the next blocks may share: at first `threads`, then what the waves' speeds
  // allow, and one more about every second while that is fewer.
  [[nodiscard]] std::int32_t team_limit() const { return team_limit_; }

  // Where each member of the wave that threads share now stands, each range's ledger and the
  // team, one line each; empty while no such wave runs. Safe from any thread while the runner
  // lives: for a report of a wave that has stopped moving.
  [[nodiscard]] std::string whereabouts() const;

 private:
  [[nodiscard]] std::int32_t threads_at_hand();
  bool make_room(std::size_t values);
  void run_block_of_stretches(std::int32_t first, std::int32_t passes,
                              const progress_follower* progress);
  void run_shared_wave(std::int32_t first, std::int32_t passes, std::int32_t members,
                       const progress_follower* progress);
  // The ledgers, slots and reports of waves shared by up to `members` threads.
  void make_members(std::int32_t members);
  void follow_speed(std::int32_t members, std::int64_t one_thread_steps, double wave_seconds);

  const path_kernels& kernels_;
  std::int32_t* values_;
  std::int32_t count_;
  std::int32_t threads_;
  std::int32_t team_limit_;
  std::chrono::steady_clock::time_point limited_at_;  // when team_limit_ last changed
  scratch_buffer scratch_;
  std::size_t scratch_values_ = 0;
  scratch_buffer stages_;  // a block of stretches' packet
  std::unique_ptr<thread_team> team_;
  scratch_buffer slots_;
  scratch_buffer member_stages_;
  std::vector<range_ledger> ledgers_;
  std::unique_ptr<member_activity[]> activities_;  // NOLINT(cppcoreguidelines-avoid-c-arrays)
  std::vector<member_report> reports_;
  // Whether a wave that threads share runs, published after the members' state is made, and its
  // members and ranges, which a report may read while the next wave is set up.
  std::atomic<bool> sharing_{false};
  std::atomic<std::int32_t> sharing_members_{0};
  std::atomic<std::int32_t> sharing_ranges_{0};
};

// The threads that a sort asked to use `threads` starts: no more than the processors the process
// may run on, since a thread beyond them only takes turns with the others.
[[nodiscard]] std::int32_t threads_to_start(std::int32_t threads);

}  // namespace intsort::detail
