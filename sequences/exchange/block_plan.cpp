#include "sequences/exchange/block_plan.hpp"

#include <algorithm>
#include <cmath>  // std::sqrt
#include <cstdint>

namespace intsort::detail {
namespace {

// The speed, against one thread's, that a block on several threads must reach where the wave would
// run on one.
constexpr double SPEED_THREADS_MUST_BEAT = 1.5;
// Packets under way beyond one a thread, so that a thread held up for a moment holds up no other.
constexpr std::int32_t RING_SLACK = 1;
// A block of stretches on `members` threads, and its share of useful work.
struct block_choice {
  std::int64_t passes;
  double speed;
};

block_choice choose_passes(const path_kernels& kernels, std::int64_t values_left,
                           std::int32_t members) {
  // A block of P passes sweeps the stretches once a packet for P / levels + (width - 1) * ring
  // packets: the groups entering and leaving the lanes cost as much as `fill` more passes, and
  // the places the block makes final are swept again, idle, as often as half its passes. So the
  // block's share of useful work is about (1 - P / 2n) / (1 + fill / P), which is greatest near
  // P = sqrt(2 n fill); a block serves at most one stretch's length of passes.
  const std::int64_t fill = std::int64_t{kernels.width - 1} * kernels.levels * ring_of(members);
  const std::int64_t stretch = values_left / kernels.width;
  const auto best =
      static_cast<std::int64_t>(std::sqrt(2.0 * static_cast<double>(values_left * fill)));
  std::int64_t passes = std::min(stretch, best);
  // Whole groups: a group with idle levels costs as much as a full one.
  passes -= passes % kernels.levels;
  // Below this the fill outweighs the work, and the wave on one thread is as fast.
  if (passes < 2 * fill) return {0, 0.0};
  const auto p = static_cast<double>(passes);
  const double useful =
      (1.0 - p / (2.0 * static_cast<double>(values_left))) / (1.0 + static_cast<double>(fill) / p);
  return {passes, members * useful};
}

}  // namespace

std::int32_t ring_of(std::int32_t members) { return members == 1 ? 1 : members + RING_SLACK; }

block_plan plan_block(const path_kernels& kernels, std::int32_t values_left, std::int32_t threads) {
  if (kernels.sweep == nullptr || values_left < 2) return {0, 1};
  // Below the set's fewest values a block on one thread is slower than the wave; several threads
  // must beat the wave by more than the threads' own cost.
  const bool one_thread_pays = values_left >= kernels.fewest_values;
  const std::int64_t stretch = values_left / kernels.width;
  block_plan plan{0, 1};
  double fastest = one_thread_pays ? 0.0 : SPEED_THREADS_MUST_BEAT;
  for (std::int32_t members = 1; members <= threads; ++members) {
    if (members > 1 && stretch / members < kernels.fewest_rows_a_thread) break;
    const block_choice choice = choose_passes(kernels, values_left, members);
    // More threads only fill the lanes more slowly from here on.
    if (choice.passes == 0) break;
    if ((members > 1 || one_thread_pays) && choice.speed > fastest) {
      fastest = choice.speed;
      plan = {static_cast<std::int32_t>(choice.passes), members};
    }
  }
  return plan;
}

}  // namespace intsort::detail
