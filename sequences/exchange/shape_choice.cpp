#include "sequences/exchange/shape_choice.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iterator>  // std::size
#include <mutex>     // std::call_once

#include "sequences/exchange/block_plan.hpp"
#include "sequences/exchange/geometry.hpp"
#include "sequences/exchange/scratch.hpp"
#include "sequences/exchange/stages.hpp"

namespace intsort::detail {
namespace {

using clock_type = std::chrono::steady_clock;

// The sets of the list.
constexpr std::size_t SET_COUNT = std::size(LISTED_SETS);

// A range of the fewest values that threads share of stretches, in the fastest cache, run
// through a few groups a lane; each kind timed this often, in turn, so that a moment's
// disturbance of the machine touches both alike.
constexpr std::size_t ROWS = 64;
constexpr std::size_t GROUPS_A_LANE = 4;
constexpr int ROUNDS = 4;

// The fastest of ROUNDS runs of `piece`, in seconds.
template <class Piece>
double fastest_of(Piece piece) {
  auto fastest = clock_type::duration::max();
  for (int round = 0; round < ROUNDS; ++round) {
    const auto start = clock_type::now();
    piece();
    fastest = std::min(fastest, clock_type::now() - start);
  }
  return std::chrono::duration<double>(fastest).count();
}

}  // namespace

double wave_speed_here(instruction_set set) {
  const path_kernels& kernels = kernels_of(set);
  const auto width = static_cast<std::size_t>(kernels.width);
  const std::size_t count = ROWS * width;
  const std::size_t groups = GROUPS_A_LANE * width;
  const std::size_t stretch_stages = groups * static_cast<std::size_t>(kernels.levels);
  const auto wave_stages = static_cast<std::size_t>(kernels.wave_passes);
  // The stretches as two pieces, as one thread runs them (run_two_pieces); the wave's piece over
  // the first.
  const scratch_buffer values = allocate_scratch(2 * count);
  const scratch_buffer stages = allocate_scratch(std::max(2 * stretch_stages, wave_stages));
  if (values == nullptr || stages == nullptr) return kernels.wave_speed;
  // Values that change each stage's minimum now and then, as a sort's do.
  std::uint32_t state = 20270101;
  for (std::size_t i = 0; i < 2 * count; ++i) {
    state = state * 1664525U + 1013904223U;
    values[i] = static_cast<std::int32_t>(state >> 1);
  }
  const auto values_count = static_cast<std::int32_t>(count);
  const std::array<stretch_run, 2> pieces = {
      stretch_run{values.get(), values_count, stages.get()},
      stretch_run{values.get() + count, values_count, stages.get() + stretch_stages}};
  double stretch = 1.0;
  double wave = 1.0;
  for (int turn = 0; turn < 2; ++turn) {
    stretch = std::min(stretch, fastest_of([&] {
                                  std::fill_n(stages.get(), 2 * stretch_stages, EMPTY_STAGE);
                                  run_two_pieces(kernels, pieces.data(),
                                                 static_cast<std::int32_t>(groups));
                                }) / 2);
    wave = std::min(wave, fastest_of([&] {
                      std::fill_n(stages.get(), wave_stages, EMPTY_STAGE);
                      kernels.wave_piece(values.get(), values_count, stages.get());
                    }));
  }
  // A piece of stretches sweeps its rows once for each group and width - 1 more; a piece of the
  // wave takes a step for each value and wave_lanes - 1 more: their steady paces, in
  // compare-exchanges a second.
  const double stretch_pace = static_cast<double>(count * stretch_stages) / stretch *
                              static_cast<double>(groups + width - 1) / static_cast<double>(groups);
  const double wave_pace =
      static_cast<double>(count * wave_stages) / wave *
      static_cast<double>(count + static_cast<std::size_t>(kernels.wave_lanes) - 1) /
      static_cast<double>(count);
  return wave_pace / stretch_pace;
}

path_kernels kernels_at_speed(const path_kernels& kernels, double wave_speed) {
  if (kernels.stretch_piece == nullptr) return kernels;
  path_kernels tuned = kernels;
  tuned.wave_speed = wave_speed;
  tuned.fewest_values = fewest_values_beating(kernels, wave_speed);
  return tuned;
}

const path_kernels& measured_kernels_of(instruction_set set) {
  // One for each set in the list, made at its first call.
  static std::array<std::once_flag, SET_COUNT> made_once;
  static std::array<path_kernels, SET_COUNT> made;
  const auto row = static_cast<std::size_t>(set);
  std::call_once(made_once.at(row), [set, row] {
    const path_kernels& kernels = kernels_of(set);
    made.at(row) = kernels.stretch_piece == nullptr
                       ? kernels
                       : kernels_at_speed(kernels, wave_speed_here(set));
  });
  return made.at(row);
}

}  // namespace intsort::detail
