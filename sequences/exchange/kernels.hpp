#pragma once

// Internal to the exchange sort: each instruction set's kernels. The wave and sweep entries are
// defined in set_kernels.cpp, which the build compiles once for every row of
// INTSORT_INSTRUCTION_SETS with the row's compiler flag; split and join are templates of
// stretch_block.hpp; the table of every set's kernels is the dispatcher's (dispatch.cpp).
#include <cstddef>
#include <cstdint>

#include "intsort/sequences/exchange_passes.hpp"
#include "intsort/sequences/instruction_sets.hpp"

namespace intsort::detail {

// Runs passes [first, last) over values[0, count) with the wave (wave.hpp).
using wave_kernel = void (*)(std::int32_t* values, std::int32_t count, std::int32_t first,
                             std::int32_t last);
// Runs one piece of a go of the wave over values[0, count), its stages' minima in `stages`, in
// stage order, before and after (exchange_wave::run_piece): a go shared by threads.
using wave_piece_kernel = void (*)(std::int32_t* values, std::int32_t count, std::int32_t* stages);
// Orders `steps` rows of a block of stretches against a packet's running minima (sweep.hpp).
using sweep_kernel = void (*)(const std::int32_t* from, std::int32_t* into, std::size_t steps,
                              std::int32_t* stages);

// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define INTSORT_DECLARE_KERNELS(name, ...)                                                         \
  void exchange_wave_##name(std::int32_t* values, std::int32_t count, std::int32_t first,          \
                            std::int32_t last);                                                    \
  void exchange_wave_piece_##name(std::int32_t* values, std::int32_t count, std::int32_t* stages); \
  void exchange_sweep_##name(const std::int32_t* from, std::int32_t* into, std::size_t steps,      \
                             std::int32_t* stages);
INTSORT_INSTRUCTION_SETS(INTSORT_DECLARE_KERNELS)
#undef INTSORT_DECLARE_KERNELS

// Copies the rows of the `stretch`-long stretches of values into the scratch block, element t of
// every stretch side by side (stretch_block.hpp).
using split_kernel = void (*)(const std::int32_t* values, std::size_t stretch,
                              std::int32_t* scratch);
// Copies them back, but for the final places of the block's first `passes` passes.
using join_kernel = void (*)(const std::int32_t* scratch, std::size_t stretch, std::size_t passes,
                             std::int32_t* values);

// A set's kernels and what the division into blocks needs of its shape.
struct path_kernels {
  wave_kernel wave = nullptr;
  wave_piece_kernel wave_piece = nullptr;
  sweep_kernel sweep = nullptr;  // null where the set has no blocks of stretches
  split_kernel split = nullptr;
  join_kernel join = nullptr;
  std::int32_t width = 1;
  std::int32_t levels = 0;         // of a block of stretches
  std::int32_t fewest_values = 0;  // left for a block of stretches
  std::int32_t wave_passes = 1;    // of one sweep of the wave
  // The fewest values of a range of a wave that threads share (shared_wave.hpp).
  std::int32_t fewest_values_a_range = 1;
  double wave_speed = 1.0;                // against a block of stretches' (code_shape)
  std::int32_t fewest_shared_values = 0;  // left for a wave that threads share
};

// The kernels of `set`: null wave and sweep where this build holds none of the set's code.
[[nodiscard]] const path_kernels& kernels_of(instruction_set set);

// Whether the library's sources were compiled with optimisation, as their build type's flags
// say: a release build without them runs its paths many times slower and stays correct, so only
// a check of this kind can tell.
[[nodiscard]] bool compiled_with_optimisation();

}  // namespace intsort::detail
