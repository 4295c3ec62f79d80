#pragma once

#include <cstdint>

#include "intsort/sequences/instruction_sets.hpp"

// The ceiling of each instruction set's compare-exchanges: how many this processor makes a
// nanosecond with the set's own ordering of two vectors (a minimum and a maximum; for SSE2, which
// has none for 32-bit lanes, the comparison and selection that stand in for them; for the portable
// set, scalar conditional moves), on independent chains. Each set's kernel is compiled for that
// set, like its code (benchmarks/ceiling.cpp); run one only where the set can run.
namespace intsort::benchmarks {

// ceiling_<set>(steps) runs `steps` steps of the set's kernel and returns the compare-exchanges
// they made: one for each lane of an ordering.
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define INTSORT_DECLARE_CEILING(name, ...) std::int64_t ceiling_##name(std::int64_t steps);
INTSORT_INSTRUCTION_SETS(INTSORT_DECLARE_CEILING)
#undef INTSORT_DECLARE_CEILING

}  // namespace intsort::benchmarks
