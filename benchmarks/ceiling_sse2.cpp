// Compiled with -msse2, like the SSE2 path: its minimum and maximum are a comparison and a
// selection by masks, as in the path.
#include <emmintrin.h>

#include "benchmarks/ceiling_kernel.hpp"
#include "benchmarks/ceilings.hpp"

namespace intsort::benchmarks {

std::int64_t ceiling_sse2(std::int64_t steps) {
  return detail::run_ceiling<__m128i>(
      steps, 4,
      [](__m128i a, __m128i b) {
        return _mm_xor_si128(a, _mm_and_si128(_mm_cmpgt_epi32(a, b), _mm_xor_si128(a, b)));
      },
      [](__m128i a, __m128i b) {
        return _mm_xor_si128(b, _mm_and_si128(_mm_cmpgt_epi32(a, b), _mm_xor_si128(a, b)));
      });
}

}  // namespace intsort::benchmarks
