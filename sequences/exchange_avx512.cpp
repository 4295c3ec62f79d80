#include <cstdint>

#include "sequences/exchange_paths.hpp"

#if defined(INTSORT_X86_PATHS)
// The build compiles this source with -mavx512f whatever its baseline; the dispatcher calls it only
// on processors that have AVX-512F.
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 takes the unused pass-through operand of the unmasked forms for an uninitialised value.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include "sequences/exchange_shapes.hpp"
#include "sequences/exchange_wave.hpp"

namespace intsort::detail {
namespace {

struct avx512_lanes {
  using vector = __m512i;
  static constexpr std::size_t WIDTH = 16;

  static vector load(const std::int32_t* from) { return _mm512_loadu_si512(from); }
  static void store(std::int32_t* to, vector lanes) { _mm512_storeu_si512(to, lanes); }
  static vector broadcast(std::int32_t value) { return _mm512_set1_epi32(value); }
  static vector load_first(const std::int32_t* from) {
    return _mm512_castsi128_si512(_mm_cvtsi32_si128(*from));
  }
  static std::int32_t first(vector lanes) {
    return _mm_cvtsi128_si32(_mm512_castsi512_si128(lanes));
  }
  static void order(vector& low, vector& high) {
    // The maximum first, into a fresh register: the minimum can then overwrite `low` in place,
    // and the compiler needs no copies.
    const vector greatest = _mm512_max_epi32(low, high);
    low = _mm512_min_epi32(low, high);
    high = greatest;
  }
  static vector shift_in(vector from, vector into) { return _mm512_alignr_epi32(from, into, 1); }
};

static_assert(avx512_lanes::WIDTH == AVX512_GEOMETRY.width);

}  // namespace

void exchange_passes_avx512(std::int32_t* values, std::int32_t count, std::int32_t first,
                            std::int32_t last) {
  exchange_wave<avx512_lanes, shape_for_this_build(AVX512_GEOMETRY)>::run(values, count, first,
                                                                          last);
}

}  // namespace intsort::detail
#endif
