#pragma once

// Internal to the exchange sort: each instruction set's shapes, from INTSORT_INSTRUCTION_SETS, for
// the set's code and for its tests, which run every shape on emulated lanes on any processor.
// Everything here is evaluated while compiling, so that no object holds code of it: the objects
// compiled for a set of their own must define nothing that other code could link to.
#include <cstddef>
#include <cstdint>

#include "intsort/sequences/exchange_passes.hpp"

namespace intsort::detail {

// `groups` chains of lanes, each lane holding `depth` running minima (see wave.hpp).
struct wave_shape {
  std::size_t groups;
  std::size_t depth;
};

// How one kind of code runs a set: its wave, the levels of its blocks of stretches (see
// stretch_block.hpp; 0 for none), and the fewest values left for a block.
struct code_shape {
  wave_shape wave;
  std::size_t levels;
  std::int32_t fewest_values;
};

struct path_geometry {
  std::size_t width;
  code_shape x86_64;
  code_shape x86_32;
};

constexpr path_geometry geometry_of(instruction_set set) {
  // NOLINTNEXTLINE(cppcoreguidelines-avoid-c-arrays): an array that INTSORT_INSTRUCTION_SETS fills
  const path_geometry rows[] = {
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define INTSORT_GEOMETRY(name, code, feature, flag, width, groups_64, depth_64, levels_64, \
                         fewest_64, groups_32, depth_32, levels_32, fewest_32)             \
  {width,                                                                                  \
   {{groups_64, depth_64}, levels_64, fewest_64},                                          \
   {{groups_32, depth_32}, levels_32, fewest_32}},
      INTSORT_INSTRUCTION_SETS(INTSORT_GEOMETRY)
#undef INTSORT_GEOMETRY
  };
  return rows[static_cast<std::size_t>(set)];
}

// The shape for the code this source is compiled to.
constexpr code_shape shape_for_this_build(const path_geometry& geometry) {
#if defined(__x86_64__)
  return geometry.x86_64;
#else
  return geometry.x86_32;
#endif
}

// The passes that a wave of `shape` on `width` lanes runs in one sweep over the values: one
// running minimum per lane and level.
constexpr std::int32_t wave_passes(const wave_shape& shape, std::size_t width) {
  return static_cast<std::int32_t>(shape.groups * width * shape.depth);
}

}  // namespace intsort::detail
