#pragma once

// Internal to the exchange sort: how the passes divide into blocks, each run by a set's kernels.
#include <cstdint>
#include <memory>

#include "intsort/sequences/exchange_passes.hpp"
#include "sequences/exchange/kernels.hpp"

namespace intsort::detail {

// A set's kernels and what the division into blocks needs of its shape.
struct path_kernels {
  wave_kernel wave;
  block_kernel block;  // null where the set has no blocks of stretches
  std::int32_t width;
  std::int32_t levels;         // of a block of stretches
  std::int32_t fewest_values;  // left for a block of stretches
  std::int32_t wave_passes;    // of one sweep of the wave
};

// The kernels of `set`, null where this build holds none.
[[nodiscard]] const path_kernels& kernels_of(instruction_set set);

// The passes of a block of stretches when `values_left` values, from its first pass on, are
// still to sort; 0 where none pays, and the wave runs the rest.
[[nodiscard]] std::int32_t stretch_passes(const path_kernels& kernels, std::int32_t values_left);

// Runs passes [first, last) over values[0, count): blocks of stretches through `scratch` (room for
// count - first values, aligned for any vector) while they pay, then the wave. With a null scratch
// the wave runs them all. Requires 0 <= first.
void run_passes(const path_kernels& kernels, std::int32_t* values, std::int32_t count,
                std::int32_t first, std::int32_t last, std::int32_t* scratch);

// Runs passes [first, last) over values[0, count) as exchange_passes does: with a scratch block of
// count - first values, allocated for the call, where a block of stretches pays, and without one
// where it cannot be had. Requires 0 <= first.
void run_passes_with_scratch(const path_kernels& kernels, std::int32_t* values, std::int32_t count,
                             std::int32_t first, std::int32_t last);

struct scratch_deleter {
  void operator()(std::int32_t* block) const;
};
using scratch_block =
    std::unique_ptr<std::int32_t[], scratch_deleter>;  // NOLINT(cppcoreguidelines-avoid-c-arrays)

// A scratch block of `values` values for run_passes, aligned for any vector; null when it cannot
// be had.
[[nodiscard]] scratch_block allocate_scratch(std::int32_t values);

// Whether the library's sources were compiled with optimisation, as their build type's flags
// say: a release build without them runs its paths many times slower and stays correct, so only
// a check of this kind can tell.
[[nodiscard]] bool compiled_with_optimisation();

}  // namespace intsort::detail
