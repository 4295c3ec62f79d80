#pragma once

// Internal to the exchange sort: the shape of the wave that each vector path runs, in one place
// that the paths and their tests both read. A test can then run every shape on emulated lanes,
// also where the processor lacks the instruction set.
#include <cstddef>
#include <cstdint>

namespace intsort::detail {

// `groups` chains of lanes, each lane holding `depth` running minima (see exchange_wave).
struct wave_shape {
  std::size_t groups;
  std::size_t depth;
};

// A vector path's lanes a vector and its wave for x86-64 code, which has 16 vector registers (32
// with AVX-512), and for 32-bit code, which has 8. The minima fill most registers, and the
// moving values and temporaries the rest. Where a minimum or maximum takes two cycles (AMD
// family 26), a step waits on its chain of levels, so more groups of fewer levels keep more
// chains in flight; chosen by measurement there (benchmarks/path_fractions.cpp): AVX-512 0.69 of
// its ceiling with six groups of four against 0.61 with four of six, and the 32-bit AVX2 and
// AVX-512 waves 1.3 to 1.5 times as fast with two groups of three as with one of five, though a
// few values then live on the stack.
struct path_geometry {
  std::size_t width;
  wave_shape x86_64;
  wave_shape x86_32;
};

inline constexpr wave_shape PORTABLE_SHAPE{1, 8};
inline constexpr path_geometry SSE2_GEOMETRY{4, {3, 3}, {1, 4}};
inline constexpr path_geometry AVX2_GEOMETRY{8, {4, 3}, {2, 3}};
inline constexpr path_geometry AVX512_GEOMETRY{16, {6, 4}, {2, 3}};

// The passes that a wave of `shape` on `width` lanes runs in one sweep over the values: one
// running minimum per lane and level.
constexpr std::int32_t sweep_passes(const wave_shape& shape, std::size_t width) {
  return static_cast<std::int32_t>(shape.groups * width * shape.depth);
}

// The shape for the code this source is compiled to.
constexpr wave_shape shape_for_this_build(const path_geometry& geometry) {
#if defined(__x86_64__)
  return geometry.x86_64;
#else
  return geometry.x86_32;
#endif
}

}  // namespace intsort::detail
