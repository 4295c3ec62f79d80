#include "sequences/exchange/block_plan.hpp"

#include <algorithm>
#include <cmath>  // std::sqrt
#include <cstdint>

#include "sequences/exchange/shared_wave.hpp"

namespace intsort::detail {
namespace {

// A shared wave runs the passes that take the values left down to half of them, then the team
// is weighed and the values cut anew for the next (pass_runner).
constexpr std::int32_t SHARED_SHARE_DIVISOR = 2;
// What a shared wave gives on each of its threads, against the wave on one: on AMD family 26,
// 200,000 values ran 1.8x as fast on 2 threads, 6.2x on 8 and 8.4x on 15.
constexpr double SHARED_EFFICIENCY = 0.75;
// The speed, against one thread's, that a shared wave must reach: threads that gain less cost
// the machine more than they give the sort.
constexpr double SPEED_THREADS_MUST_BEAT = 1.5;

// The passes of a block of stretches on one thread, 0 where none pays.
std::int32_t stretch_block_passes(const path_kernels& kernels, std::int32_t values_left) {
  // Below the set's fewest values a block is slower than the wave.
  if (kernels.sweep == nullptr || values_left < kernels.fewest_values) return 0;
  // A block of P passes sweeps the stretches once a packet for P / levels + (width - 1) packets:
  // the groups entering and leaving the lanes cost as much as `fill` more passes, and the places
  // the block makes final are swept again, idle, as often as half its passes. So the block's
  // share of useful work is about (1 - P / 2n) / (1 + fill / P), which is greatest near
  // P = sqrt(2 n fill); a block serves at most one stretch's length of passes.
  const std::int64_t fill = std::int64_t{kernels.width - 1} * kernels.levels;
  const std::int64_t stretch = values_left / kernels.width;
  const auto best =
      static_cast<std::int64_t>(std::sqrt(2.0 * static_cast<double>(values_left * fill)));
  std::int64_t passes = std::min(stretch, best);
  // Whole groups: a group with idle levels costs as much as a full one.
  passes -= passes % kernels.levels;
  // Below this the fill outweighs the work, and the wave is as fast.
  return passes < 2 * fill ? 0 : static_cast<std::int32_t>(passes);
}

}  // namespace

block_plan plan_block(const path_kernels& kernels, std::int32_t values_left, std::int32_t threads) {
  if (values_left < 2) return {0, 1};
  // Each member has a few ranges to choose from, each of the fewest values a range or more.
  const std::int32_t members =
      std::min(threads, values_left / (ranges_for(1) * kernels.fewest_values_a_range));
  const std::int32_t block = stretch_block_passes(kernels, values_left);
  // One thread would run a block of stretches where one pays, else the wave.
  const double speed = members * SHARED_EFFICIENCY * (block > 0 ? kernels.wave_speed : 1.0);
  if (members > 1 && kernels.wave_piece != nullptr && speed >= SPEED_THREADS_MUST_BEAT &&
      values_left >= kernels.fewest_shared_values) {
    // Whole gos, but for the last passes, which compare with fewer values than a go has stages.
    const std::int32_t share = values_left / SHARED_SHARE_DIVISOR;
    const std::int32_t passes = std::max(share - share % kernels.wave_passes,
                                         std::min(kernels.wave_passes, values_left - 1));
    return {passes, members};
  }
  return {block, 1};
}

}  // namespace intsort::detail
