#pragma once

// Lane operations of NEON (AArch64's Advanced SIMD), included by the one source compiled for the
// set (set_kernels.cpp), whose own they are. Every AArch64 processor has them, so the source needs
// no flag for its instructions; unlike SSE2, NEON has the 32-bit minimum and maximum.
//
// The row compiles the set's code with -fno-auto-inc-dec. With auto-increment addressing GCC folds
// the stretches' step to the next row into the store of the row, and llvm-mca's models of Neoverse
// and Apple processors then hold the next row's load until that store has its data, the end of
// the row's chain of maxima: the loop ran at 0.27 of the ceiling there, against 1.00 with the step
// an add of its own, one integer instruction a row beside idle integer units
// (doc/performance.md, "On 64-bit ARM").
#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

namespace intsort::detail {
namespace {  // NOLINT(cert-dcl59-cpp,google-build-namespaces): each set's source has its own

struct lanes {
  using vector = int32x4_t;
  static constexpr std::size_t WIDTH = 4;

  static vector load(const std::int32_t* from) { return vld1q_s32(from); }
  static void store(std::int32_t* to, vector lanes) { vst1q_s32(to, lanes); }
  static vector broadcast(std::int32_t value) { return vdupq_n_s32(value); }
  // Into every lane: one load (ld1r), where one lane alone would also merge the register's old
  // value.
  static vector load_first(const std::int32_t* from) { return vld1q_dup_s32(from); }
  static std::int32_t first(vector lanes) { return vgetq_lane_s32(lanes, 0); }
  static void order(vector& low, vector& high) {
    // The maximum first, into a fresh register: the minimum can then overwrite `low` in place,
    // and the compiler needs no copies.
    const vector greatest = vmaxq_s32(low, high);
    low = vminq_s32(low, high);
    high = greatest;
  }
  // into's lanes 1 to 3, then from's lane 0: one ext.
  static vector shift_in(vector from, vector into) { return vextq_s32(into, from, 1); }
};

}  // namespace
}  // namespace intsort::detail
