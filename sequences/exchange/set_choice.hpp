#pragma once

// Internal to the exchange sort: the choice of instruction set by a short measurement.
#include "intsort/sequences/exchange_passes.hpp"

namespace intsort::detail {

// How long one compare-exchange of a piece of `set`'s stretches takes on this
// processor, in seconds: the fastest of a few pieces of a small range, some microseconds each on
// a vector set, its lanes' filling and emptying included. Requires a set that can_run and has
// stretches.
[[nodiscard]] double stretch_seconds(instruction_set set);

// For tests: stands in for stretch_seconds in choose_instruction_set.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): set only by tests
inline double (*stretch_timer)(instruction_set set) = stretch_seconds;

// Of the sets the processor can run that have stretches, the one whose pieces
// stretch_timer finds fastest, the later in the list where two tie; widest_instruction_set() where
// none has blocks.
[[nodiscard]] instruction_set choose_instruction_set();

}  // namespace intsort::detail
