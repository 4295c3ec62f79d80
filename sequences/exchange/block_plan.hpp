#pragma once

// Internal to the exchange sort: how the passes divide into blocks of stretches, and how many
// threads share each, from what a block costs and gives on a set's kernels.
#include <cstdint>

#include "sequences/exchange/kernels.hpp"

namespace intsort::detail {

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

}  // namespace intsort::detail
