// Plain C++, like the portable path: scalar minima and maxima, which the compiler makes
// conditional moves.
#include "benchmarks/ceiling_kernel.hpp"
#include "benchmarks/ceilings.hpp"

namespace intsort::benchmarks {

std::int64_t ceiling_portable(std::int64_t steps) {
  return detail::run_ceiling<std::int32_t>(
      steps, 1, [](std::int32_t a, std::int32_t b) { return b < a ? b : a; },
      [](std::int32_t a, std::int32_t b) { return b < a ? a : b; });
}

}  // namespace intsort::benchmarks
