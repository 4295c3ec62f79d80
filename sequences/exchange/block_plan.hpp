#pragma once

// Internal to the exchange sort: how the passes divide into blocks, and how many threads share
// each, from what a block costs and gives on a set's kernels.
#include <cstdint>

#include "sequences/exchange/kernels.hpp"

namespace intsort::detail {

// A block of passes: a wave shared by `members` > 1 threads (shared_wave.hpp), or on one thread
// a block of stretches (stretch_block.hpp), or none (passes 0), where the wave runs the rest.
struct block_plan {
  std::int32_t passes;
  std::int32_t members;
};

// The block to run when `values_left` values, from its first pass on, are still to sort, on up
// to `threads` threads.
[[nodiscard]] block_plan plan_block(const path_kernels& kernels, std::int32_t values_left,
                                    std::int32_t threads);

}  // namespace intsort::detail
