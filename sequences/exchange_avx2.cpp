#include <cstdint>

#include "sequences/exchange_paths.hpp"

#if defined(INTSORT_X86_PATHS)
// The build compiles this source with -mavx2 whatever its baseline; the dispatcher calls it only
// on processors that have AVX2.
#include <immintrin.h>

#include "sequences/exchange_shapes.hpp"
#include "sequences/exchange_wave.hpp"

namespace intsort::detail {
namespace {

struct avx2_lanes {
  using vector = __m256i;
  static constexpr std::size_t WIDTH = 8;

  static vector load(const std::int32_t* from) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
  }
  static void store(std::int32_t* to, vector lanes) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), lanes);
  }
  static vector broadcast(std::int32_t value) { return _mm256_set1_epi32(value); }
  static vector load_first(const std::int32_t* from) {
    return _mm256_castsi128_si256(_mm_cvtsi32_si128(*from));
  }
  static std::int32_t first(vector lanes) {
    return _mm_cvtsi128_si32(_mm256_castsi256_si128(lanes));
  }
  static void order(vector& low, vector& high) {
    // The maximum first, into a fresh register: the minimum can then overwrite `low` in place,
    // and the compiler needs no copies.
    const vector greatest = _mm256_max_epi32(low, high);
    low = _mm256_min_epi32(low, high);
    high = greatest;
  }
  // AVX2 shifts bytes only within 128-bit halves: the halves are paired up first so that each
  // half's top lane comes from the half above it (from's low half for the top one).
  static vector shift_in(vector from, vector into) {
    return _mm256_alignr_epi8(_mm256_permute2x128_si256(into, from, 0x21), into, 4);
  }
};

static_assert(avx2_lanes::WIDTH == AVX2_GEOMETRY.width);

}  // namespace

void exchange_passes_avx2(std::int32_t* values, std::int32_t count, std::int32_t first,
                          std::int32_t last) {
  exchange_wave<avx2_lanes, shape_for_this_build(AVX2_GEOMETRY)>::run(values, count, first, last);
}

}  // namespace intsort::detail
#endif
