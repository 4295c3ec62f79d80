#pragma once

#include <cstdint>

// The ceiling of each instruction set's compare-exchanges: how many this processor makes a
// nanosecond with the set's vector minimum and maximum instructions (for SSE2, which has none
// for 32-bit lanes, the comparison and selection that stand in for them; for the portable path,
// scalar conditional moves), on independent chains, so that throughput and not latency bounds
// it. Each set's kernel is compiled for that set, like its path; run one only where it can run.
namespace intsort::benchmarks {

// Each runs `steps` steps of the set's kernel and returns the compare-exchanges they made: one
// for each minimum and maximum pair of a lane.
std::int64_t ceiling_portable(std::int64_t steps);
std::int64_t ceiling_sse2(std::int64_t steps);
std::int64_t ceiling_avx2(std::int64_t steps);
std::int64_t ceiling_avx512(std::int64_t steps);

}  // namespace intsort::benchmarks
