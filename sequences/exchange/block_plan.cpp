#include "sequences/exchange/block_plan.hpp"

#include <algorithm>
#include <cmath>  // std::ceil, std::sqrt
#include <cstdint>
#include <limits>

namespace intsort::detail {
namespace {

// A block runs the passes that take the values left down to half of them; then the team is
// weighed and the values cut anew for the next (pass_runner).
constexpr std::int32_t SHARE_DIVISOR = 2;
// A shared grid of stretches has gos of at least this many groups a lane, so that filling and
// emptying the lanes costs less than a third of a go.
constexpr std::int32_t FEWEST_GROUPS_A_LANE = 2;
// The passes of filling and emptying the lanes of a go of stretches: its first groups sweep the
// rows with width - 1 lanes idle, its last ones too.
std::int64_t fill_passes(const path_kernels& kernels) {
  return std::int64_t{kernels.width - 1} * kernels.levels;
}

// The passes of a go of stretches that one thread runs best over `values_left` values; 0 where
// no go of stretches pays and one thread runs the wave. A go of P passes sweeps its rows
// P / levels + (width - 1) times: filling and emptying the lanes cost as much as `fill` more
// passes, and the places the go makes final are swept again, idle, as often as half its passes.
// So the go's share of useful work is about (1 - P / 2n) / (1 + fill / P), greatest near
// P = sqrt(2 n fill).
std::int32_t one_thread_go(const path_kernels& kernels, std::int32_t values_left) {
  // Below the set's fewest values a block is slower than the wave.
  if (kernels.stretch_piece == nullptr || values_left < kernels.fewest_values) return 0;
  const std::int64_t fill = fill_passes(kernels);
  auto best = static_cast<std::int64_t>(
      std::sqrt(2.0 * static_cast<double>(values_left) * static_cast<double>(fill)));
  best = std::min<std::int64_t>(best, values_left - 1);
  // Whole groups: a group with idle levels costs as much as a full one.
  best -= best % kernels.levels;
  // Below this the fill outweighs the work, and the wave is as fast.
  return best < 2 * fill ? 0 : static_cast<std::int32_t>(best);
}

// The share of a go's sweeps that its groups fill, against filling and emptying the lanes.
double fill_share(const path_kernels& kernels, std::int32_t go_passes) {
  const double groups = static_cast<double>(go_passes) / kernels.levels;
  return groups / (groups + kernels.width - 1);
}

// The members that the compare-exchanges of a block over `values_left` values keep busy enough.
std::int32_t members_for_work(std::int32_t values_left) {
  const std::int32_t share = values_left / SHARE_DIVISOR;
  const auto passes = static_cast<double>(share);
  const double exchanges = passes * (values_left - passes / 2);
  return static_cast<std::int32_t>(std::min(exchanges / FEWEST_EXCHANGES_A_MEMBER, 1e9));
}

// Whole gos of `go_passes`, from the passes that take `values_left` down to half, but for the
// last passes, which compare with fewer values than a go has passes.
std::int32_t block_share(std::int32_t values_left, std::int32_t go_passes) {
  const std::int32_t share = values_left / SHARE_DIVISOR;
  return std::max(share - share % go_passes, std::min(go_passes, values_left - 1));
}

// The passes of the gos of a shared grid of stretches: what one thread would take, fewer where
// the gos would be too few for the members, whole groups, and enough of them to fill the lanes.
std::int32_t shared_go(const path_kernels& kernels, std::int32_t values_left, std::int32_t members,
                       std::int32_t one_go) {
  const std::int32_t fewest = FEWEST_GROUPS_A_LANE * kernels.width * kernels.levels;
  std::int32_t go = std::min(one_go, values_left / SHARE_DIVISOR / (GOS_A_MEMBER * members));
  go -= go % kernels.levels;
  return std::max(go, fewest);
}

}  // namespace

double stretch_share(const path_kernels& kernels, std::int32_t values_left) {
  if (kernels.stretch_piece == nullptr || values_left < 2) return 0.0;
  const double x = std::sqrt(static_cast<double>(fill_passes(kernels)) /
                             (2.0 * static_cast<double>(values_left)));
  return x < 1.0 ? (1.0 - x) / (1.0 + x) : 0.0;
}

std::int32_t fewest_values_beating(const path_kernels& kernels, double wave_speed) {
  constexpr std::int32_t NEVER = std::numeric_limits<std::int32_t>::max();
  if (kernels.stretch_piece == nullptr || wave_speed >= 1.0) return NEVER;
  if (wave_speed <= 0.0) return 0;
  // (1 - x) / (1 + x) >= s where x <= (1 - s) / (1 + s), so where 2n >= fill / x^2.
  const double x = (1.0 - wave_speed) / (1.0 + wave_speed);
  const double values = std::ceil(static_cast<double>(fill_passes(kernels)) / (2.0 * x * x));
  if (values >= NEVER) return NEVER;
  // The closed form may be a value off either way in floating point: the one stretch_share says.
  auto fewest = static_cast<std::int32_t>(values);
  while (fewest > 2 && stretch_share(kernels, fewest - 1) >= wave_speed) --fewest;
  while (fewest < NEVER && stretch_share(kernels, fewest) < wave_speed) ++fewest;
  return fewest;
}

block_plan plan_block(const path_kernels& kernels, std::int32_t values_left, std::int32_t threads) {
  block_plan plan{0, 1, piece_kind::wave, kernels.wave_passes, 1, 1.0};
  if (values_left < 2) return plan;
  // Against one thread's fastest code here: stretches where they pay, else the wave.
  const std::int32_t one_go = one_thread_go(kernels, values_left);
  // Each member has a few ranges to choose from, each of the fewest values a range or more, and
  // enough work to pay for its part.
  threads = std::min(threads, members_for_work(values_left));
  const std::int32_t wave_members =
      std::min(threads, values_left / (ranges_for(1) * wave_pieces::fewest_range(kernels)));
  const double wave_worth = one_go > 0 ? kernels.wave_speed : 1.0;
  block_plan shared{0, wave_members, piece_kind::wave, kernels.wave_passes, 0, wave_worth};
  if (one_go > 0) {
    const std::int32_t members =
        std::min(threads, values_left / (ranges_for(1) * stretch_pieces::fewest_range(kernels)));
    const std::int32_t go = shared_go(kernels, values_left, std::max(members, 1), one_go);
    const double worth = fill_share(kernels, go) / fill_share(kernels, one_go);
    if (members * worth > shared.members * shared.worth)
      shared = {0, members, piece_kind::stretches, go, 0, worth};
  }
  if (shared.members > 1 &&
      shared.members * SHARED_EFFICIENCY * shared.worth >= SPEED_THREADS_MUST_BEAT) {
    plan = shared;
  } else if (one_go > 0) {
    plan = {0, 1, piece_kind::stretches, one_go, 0, 1.0};
  } else {
    return plan;
  }
  plan.passes = block_share(values_left, plan.go_passes);
  shape_grid(kernels, values_left, plan);
  return plan;
}

void shape_grid(const path_kernels& kernels, std::int32_t values_left, block_plan& plan) {
  with_piece_kind(plan.kind, [&](auto kind) {
    using Kind = decltype(kind);
    plan.go_passes = Kind::go_passes(kernels, plan.go_passes, plan.passes);
    const std::int32_t fewest =
        std::max({Kind::fewest_range(kernels), Kind::range_unit(kernels), 1});
    plan.ranges = std::clamp(values_left / fewest, 1, Kind::most_ranges(plan.members));
  });
}

}  // namespace intsort::detail
