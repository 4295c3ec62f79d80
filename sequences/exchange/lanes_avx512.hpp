#pragma once

// Lane operations of AVX-512F, included by the one source compiled for the set (set_kernels.cpp)
// with -mavx512f, whose own they are.
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 takes the unused pass-through operand of the unmasked forms for an uninitialised value.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace intsort::detail {
namespace {  // NOLINT(cert-dcl59-cpp,google-build-namespaces): each set's source has its own

struct lanes {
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

}  // namespace
}  // namespace intsort::detail
