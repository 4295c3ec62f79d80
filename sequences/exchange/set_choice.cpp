#include "sequences/exchange/set_choice.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/scratch.hpp"

namespace intsort::detail {
namespace {

// A range small enough for the processor's fastest cache, run through a few groups a lane: some
// microseconds a piece on a vector set, and the lanes' filling and emptying a like share of every
// set's pieces.
constexpr std::size_t ROWS = 32;
constexpr std::size_t GROUPS_A_LANE = 4;
constexpr int PIECES = 4;
// Each set is timed this often, the sets in turn, so that a moment's disturbance of the machine
// touches every set alike.
constexpr int ROUNDS = 3;

}  // namespace

double stretch_seconds(instruction_set set) {
  const path_kernels& kernels = kernels_of(set);
  const std::size_t count = ROWS * static_cast<std::size_t>(kernels.width);
  const std::size_t groups = GROUPS_A_LANE * static_cast<std::size_t>(kernels.width);
  const std::size_t stage_values = groups * static_cast<std::size_t>(kernels.levels);
  // Two pieces, as one thread runs them (run_two_pieces).
  const scratch_buffer values = allocate_scratch(2 * count);
  const scratch_buffer stages = allocate_scratch(2 * stage_values);
  if (values == nullptr || stages == nullptr) return 1.0;
  // Values that change each stage's minimum now and then, as a sort's do.
  std::uint32_t state = 20261221;
  for (std::size_t i = 0; i < 2 * count; ++i) {
    state = state * 1664525U + 1013904223U;
    values[i] = static_cast<std::int32_t>(state >> 1);
  }
  const std::array<stretch_run, 2> pieces = {
      stretch_run{values.get(), static_cast<std::int32_t>(count), stages.get()},
      stretch_run{values.get() + count, static_cast<std::int32_t>(count),
                  stages.get() + stage_values}};
  const auto run_piece = [&] {
    std::fill_n(stages.get(), 2 * stage_values, INT32_MAX);
    run_two_pieces(kernels, pieces.data(), static_cast<std::int32_t>(groups));
  };
  run_piece();
  auto fastest = std::chrono::steady_clock::duration::max();
  for (int piece = 0; piece < PIECES; ++piece) {
    const auto start = std::chrono::steady_clock::now();
    run_piece();
    fastest = std::min(fastest, std::chrono::steady_clock::now() - start);
  }
  const double exchanges = static_cast<double>(2 * count * stage_values);
  return std::chrono::duration<double>(fastest).count() / exchanges;
}

instruction_set choose_instruction_set() {
  std::vector<instruction_set> candidates;
  for (const instruction_set_path& path : instruction_set_paths()) {
    if (can_run(path.set) && kernels_of(path.set).stretch_piece != nullptr)
      candidates.push_back(path.set);
  }
  if (candidates.empty()) return widest_instruction_set();
  std::vector<double> seconds(candidates.size(), 1.0);
  for (int round = 0; round < ROUNDS; ++round) {
    for (std::size_t i = 0; i < candidates.size(); ++i)
      seconds[i] = std::min(seconds[i], stretch_timer(candidates[i]));
  }
  std::size_t best = candidates.size() - 1;
  for (std::size_t i = candidates.size() - 1; i-- > 0;) {
    if (seconds[i] < seconds[best]) best = i;
  }
  return candidates[best];
}

}  // namespace intsort::detail
