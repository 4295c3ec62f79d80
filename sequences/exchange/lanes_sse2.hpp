#pragma once

// Lane operations of SSE2, included by the one source compiled for the set (set_kernels.cpp) with
// -msse2, whose own they are. SSE2 has no 32-bit minimum or maximum: one comparison picks the lanes
// to exchange.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace intsort::detail {
namespace {  // NOLINT(cert-dcl59-cpp,google-build-namespaces): each set's source has its own

struct lanes {
  using vector = __m128i;
  static constexpr std::size_t WIDTH = 4;

  static vector load(const std::int32_t* from) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  }
  static void store(std::int32_t* to, vector lanes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), lanes);
  }
  static vector broadcast(std::int32_t value) { return _mm_set1_epi32(value); }
  static vector load_first(const std::int32_t* from) { return _mm_cvtsi32_si128(*from); }
  static std::int32_t first(vector lanes) { return _mm_cvtsi128_si32(lanes); }
  static void order(vector& low, vector& high) {
    const vector swapped = _mm_and_si128(_mm_cmpgt_epi32(low, high), _mm_xor_si128(low, high));
    low = _mm_xor_si128(low, swapped);
    high = _mm_xor_si128(high, swapped);
  }
  static vector shift_in(vector from, vector into) {
    return _mm_or_si128(_mm_srli_si128(into, 4), _mm_slli_si128(from, 12));
  }
};

}  // namespace
}  // namespace intsort::detail
