#include "sequences/exchange/set_choice.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/scratch.hpp"

namespace intsort::detail {
namespace {

// A block small enough for the processor's fastest cache, swept a few times: some microseconds
// each on a vector set.
constexpr std::size_t ROWS = 1024;
constexpr int SWEEPS = 4;
// Each set is timed this often, the sets in turn, so that a moment's disturbance of the machine
// touches every set alike.
constexpr int ROUNDS = 3;

}  // namespace

double sweep_seconds(instruction_set set) {
  const path_kernels& kernels = kernels_of(set);
  const std::size_t width = static_cast<std::size_t>(kernels.width);
  const scratch_buffer rows = allocate_scratch(ROWS * width);
  const std::size_t stage_values = width * static_cast<std::size_t>(kernels.levels);
  const scratch_buffer stages = allocate_scratch(stage_values);
  if (rows == nullptr || stages == nullptr) return 1.0;
  // Values that change each level's minimum now and then, as a sort's do.
  std::uint32_t state = 20261221;
  for (std::size_t i = 0; i < ROWS * width; ++i) {
    state = state * 1664525U + 1013904223U;
    rows[i] = static_cast<std::int32_t>(state >> 1);
  }
  std::fill_n(stages.get(), stage_values, INT32_MAX);
  kernels.sweep(rows.get(), rows.get(), ROWS, stages.get());
  auto fastest = std::chrono::steady_clock::duration::max();
  for (int sweep = 0; sweep < SWEEPS; ++sweep) {
    const auto start = std::chrono::steady_clock::now();
    kernels.sweep(rows.get(), rows.get(), ROWS, stages.get());
    fastest = std::min(fastest, std::chrono::steady_clock::now() - start);
  }
  const double exchanges = static_cast<double>(ROWS * width) * kernels.levels;
  return std::chrono::duration<double>(fastest).count() / exchanges;
}

instruction_set choose_instruction_set() {
  std::vector<instruction_set> candidates;
  for (const instruction_set_path& path : instruction_set_paths()) {
    if (can_run(path.set) && kernels_of(path.set).sweep != nullptr) candidates.push_back(path.set);
  }
  if (candidates.empty()) return fastest_instruction_set();
  std::vector<double> seconds(candidates.size(), 1.0);
  for (int round = 0; round < ROUNDS; ++round) {
    for (std::size_t i = 0; i < candidates.size(); ++i)
      seconds[i] = std::min(seconds[i], sweep_timer(candidates[i]));
  }
  std::size_t best = candidates.size() - 1;
  for (std::size_t i = candidates.size() - 1; i-- > 0;) {
    if (seconds[i] < seconds[best]) best = i;
  }
  return candidates[best];
}

}  // namespace intsort::detail
