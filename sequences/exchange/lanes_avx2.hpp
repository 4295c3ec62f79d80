#pragma once

// Lane operations of AVX2, included by the one source compiled for the set (set_kernels.cpp) with
// -mavx2, whose own they are.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace intsort::detail {
namespace {  // NOLINT(cert-dcl59-cpp,google-build-namespaces): each set's source has its own

struct lanes {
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

}  // namespace
}  // namespace intsort::detail
