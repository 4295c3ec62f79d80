// Compiled with -mavx512f, like the AVX-512 path.
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 takes the unused pass-through operand of the unmasked forms for an uninitialised value.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include "benchmarks/ceiling_kernel.hpp"
#include "benchmarks/ceilings.hpp"

namespace intsort::benchmarks {

std::int64_t ceiling_avx512(std::int64_t steps) {
  return detail::run_ceiling<__m512i>(
      steps, 16, [](__m512i a, __m512i b) { return _mm512_min_epi32(a, b); },
      [](__m512i a, __m512i b) { return _mm512_max_epi32(a, b); });
}

}  // namespace intsort::benchmarks
