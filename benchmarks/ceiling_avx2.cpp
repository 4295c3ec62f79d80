// Compiled with -mavx2, like the AVX2 path.
#include <immintrin.h>

#include "benchmarks/ceiling_kernel.hpp"
#include "benchmarks/ceilings.hpp"

namespace intsort::benchmarks {

std::int64_t ceiling_avx2(std::int64_t steps) {
  return detail::run_ceiling<__m256i>(
      steps, 8, [](__m256i a, __m256i b) { return _mm256_min_epi32(a, b); },
      [](__m256i a, __m256i b) { return _mm256_max_epi32(a, b); });
}

}  // namespace intsort::benchmarks
