#pragma once

// Internal to the exchange sort: what a set's shape leaves to the processor at hand, found by a
// short measurement, as the set itself is (set_choice.hpp): the wave's speed against the
// stretches', and from it the fewest values for which one thread's stretches run.
#include "intsort/sequences/exchange_passes.hpp"
#include "sequences/exchange/kernels.hpp"

namespace intsort::detail {

// The wave's speed against the stretches' on this processor, each at its steady pace: a piece
// of the wave and two of stretches, as one thread runs them, over ranges of the same size, the
// fastest of a few, their lanes' filling and emptying divided out (with the set's choice, some
// hundreds of microseconds: doc/performance.md). Requires a set that can_run and has stretches.
[[nodiscard]] double wave_speed_here(instruction_set set);

// `kernels` with `wave_speed` for their wave's speed and the fewest values for stretches that
// follows from it (fewest_values_beating, block_plan.hpp); kernels without stretches as they are.
[[nodiscard]] path_kernels kernels_at_speed(const path_kernels& kernels, double wave_speed);

// `set`'s kernels at the wave speed measured here for it, made at the set's first call, once a
// process; thread-safe. Requires a set that can_run.
[[nodiscard]] const path_kernels& measured_kernels_of(instruction_set set);

}  // namespace intsort::detail
