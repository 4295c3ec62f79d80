#pragma once

// Internal to the exchange sort: each instruction set's kernels, defined in path.cpp, which the
// build compiles once for every row of INTSORT_INSTRUCTION_SETS with the row's compiler flag.
#include <cstdint>

#include "intsort/sequences/instruction_sets.hpp"

namespace intsort::detail {

// Runs passes [first, last) over values[0, count) with the wave (wave.hpp).
using wave_kernel = void (*)(std::int32_t* values, std::int32_t count, std::int32_t first,
                             std::int32_t last);
// Runs passes [0, passes) over values[0, count) as one block of stretches (stretches.hpp).
using block_kernel = void (*)(std::int32_t* values, std::int32_t count, std::int32_t passes,
                              std::int32_t* scratch);

// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define INTSORT_DECLARE_KERNELS(name, ...)                                                  \
  void exchange_wave_##name(std::int32_t* values, std::int32_t count, std::int32_t first,   \
                            std::int32_t last);                                             \
  void exchange_block_##name(std::int32_t* values, std::int32_t count, std::int32_t passes, \
                             std::int32_t* scratch);
INTSORT_INSTRUCTION_SETS(INTSORT_DECLARE_KERNELS)
#undef INTSORT_DECLARE_KERNELS

}  // namespace intsort::detail
