#pragma once

// Internal to the exchange sort: how the passes divide into blocks, each run by a set's kernels
// on one thread or several.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "intsort/sequences/exchange_passes.hpp"
#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/stretch_block.hpp"
#include "util/thread_team.hpp"

namespace intsort::detail {

// The kernels of `set`, null where this build holds none.
[[nodiscard]] const path_kernels& kernels_of(instruction_set set);

// A block of stretches: its passes, 0 where none pays and the wave runs the rest, and how many
// threads share it.
struct block_plan {
  std::int32_t passes;
  std::int32_t members;
};

// The block to run when `values_left` values, from its first pass on, are still to sort, on up
// to `threads` threads.
[[nodiscard]] block_plan plan_block(const path_kernels& kernels, std::int32_t values_left,
                                    std::int32_t threads);

// The packets under way at once in a block shared by `members` threads.
[[nodiscard]] std::int32_t ring_of(std::int32_t members);

struct scratch_deleter {
  void operator()(std::int32_t* block) const;
};
using scratch_block =
    std::unique_ptr<std::int32_t[], scratch_deleter>;  // NOLINT(cppcoreguidelines-avoid-c-arrays)

// The widest vector of any set, 64 bytes (AVX-512): rows of a scratch block start on it.
inline constexpr std::size_t SCRATCH_ALIGNMENT_BYTES = 64;

// The most values a scratch block may hold: as many as a size_t counts in bytes rounded up to the
// alignment, which the C++ runtime's aligned allocation does (GCC 12's without a check: a size
// within the alignment of SIZE_MAX wraps to a block of a few bytes). Tests lower it to run the
// sort where the heap has no block to give.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): set only while no sort runs
inline std::size_t most_scratch_values =
    (SIZE_MAX - (SCRATCH_ALIGNMENT_BYTES - 1)) / sizeof(std::int32_t);

// A scratch block of `values` values, aligned for any vector; null when it cannot be had.
[[nodiscard]] scratch_block allocate_scratch(std::size_t values);

// Runs the passes of one sort over values[0, count) with a set's kernels: in blocks of stretches
// while they pay, through a scratch block that it allocates when the first block does and keeps,
// and on up to `threads` threads, as many as the first block shared wants, started for it and
// kept too. Where a scratch block cannot be had, the wave runs every pass, and where a thread
// cannot be started, fewer share the blocks. After each shared block it compares the block's
// speed with one thread's: a team that falls behind shrinks for the blocks that follow, and one
// that keeps up grows again.
class pass_runner {
 public:
  pass_runner(const path_kernels& kernels, std::int32_t* values, std::int32_t count,
              std::int32_t threads);

  // The passes of the next block when `values_left` values are still to sort; the wave's where
  // no block of stretches pays.
  [[nodiscard]] std::int32_t block_passes(std::int32_t values_left);

  // Runs passes [first, last), telling `progress`, where given, the share of them done while a
  // block of stretches runs. Requires 0 <= first.
  void run(std::int32_t first, std::int32_t last, const progress_follower* progress = nullptr);

  // Runs passes [first, first + passes) as one block of stretches shared by `members` threads,
  // or by as many as could be started, telling `progress`, where given, the share of its pieces
  // done. Requires a set with blocks of stretches and 0 < passes <= (count - first) / width.
  void run_block(std::int32_t first, std::int32_t passes, std::int32_t members,
                 const progress_follower* progress = nullptr);

  // The most threads the next blocks may share: at first `threads`, then what the blocks' speeds
  // allow, and one more about every second while that is fewer.
  [[nodiscard]] std::int32_t team_limit() const { return team_limit_; }

  // Where each member of the block that threads share now stands, its ledger's range and the
  // team, one line each; empty while no such block runs. Safe from any thread while the runner
  // lives: for a report of a block that has stopped moving.
  [[nodiscard]] std::string whereabouts() const;

 private:
  [[nodiscard]] std::int32_t threads_at_hand();
  bool make_room(std::size_t values);
  // The turns, packets and rows of blocks shared by up to `members` threads.
  void make_members(std::int32_t members);
  void share_rows(std::size_t rows, std::int32_t members);
  void learn_shares(double block_seconds);
  void follow_speed(std::int32_t passes, std::size_t rows, std::int32_t members,
                    double block_seconds);

  const path_kernels& kernels_;
  std::int32_t* values_;
  std::int32_t count_;
  std::int32_t threads_;
  std::int32_t team_limit_;
  std::chrono::steady_clock::time_point limited_at_;  // when team_limit_ last changed
  scratch_block scratch_;
  std::size_t scratch_values_ = 0;
  std::unique_ptr<thread_team> team_;
  scratch_block packets_;
  scratch_block member_stages_;
  std::vector<range_ledger> ledgers_;
  std::unique_ptr<member_activity[]> activities_;  // NOLINT(cppcoreguidelines-avoid-c-arrays)
  // Whether a block that threads share runs; published after the members' state is made.
  std::atomic<bool> sharing_{false};
  double seconds_a_row_ = 0.0;  // of the fastest member in the last shared block
  // Per member, its share of the rows of a block shared by shares_.size() members, and what it
  // did in the last one.
  std::vector<double> shares_;
  std::vector<member_report> reports_;
  std::vector<std::size_t> row_ends_;
};

// The threads that a sort asked to use `threads` starts: no more than the processors the process
// may run on, since a thread beyond them only takes turns with the others.
[[nodiscard]] std::int32_t threads_to_start(std::int32_t threads);

// Whether the library's sources were compiled with optimisation, as their build type's flags
// say: a release build without them runs its paths many times slower and stays correct, so only
// a check of this kind can tell.
[[nodiscard]] bool compiled_with_optimisation();

}  // namespace intsort::detail
