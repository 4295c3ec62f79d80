#pragma once

// Internal to the exchange sort: each instruction set's shapes, from INTSORT_INSTRUCTION_SETS, for
// the set's code and for its tests, which run every shape on emulated lanes on any processor.
// Everything here is evaluated while compiling, so that no object holds code of it: the objects
// compiled for a set of their own must define nothing that other code could link to.
#include <cstddef>
#include <cstdint>
#include <iterator>  // std::size

#include "intsort/sequences/exchange_passes.hpp"

namespace intsort::detail {

// `chains` chains of lanes, each lane holding `levels` running minima (see wave.hpp).
struct wave_shape {
  std::size_t chains;
  std::size_t levels;
};

// How one kind of code runs a set: its wave, the levels of the groups of its stretches
// (stretch_piece.hpp; 0 for none), the fewest values left for which stretches run rather than the
// wave (0: wherever a go of stretches pays), the wave's speed against the stretches', which a
// wave that threads share has to make up for (1 where there are no stretches), and the fewest
// values left for which a sort starts its threads at all.
struct code_shape {
  wave_shape wave;
  std::size_t levels;
  std::int32_t fewest_values;
  double wave_speed;
  std::int32_t fewest_values_for_threads;
};

struct path_geometry {
  std::size_t width;
  code_shape x86_64;
  code_shape x86_32;
};

// Each set's shapes, in the list's order: for x86-64 code and for 32-bit code in turn. x86-64
// code has 16 vector registers (32 with AVX-512) and 32-bit code 8, which bound the levels a loop
// can keep in registers. Every figure is where the code ran fastest, as doc/performance.md
// ("The shapes") measures it: there the x86-64 AVX-512 wave matches the stretches up to 200,000
// values, and in 32-bit code no wave that fits eight registers comes within a third of them.
// Starting threads costs the 32-bit program more than a sort of 50,000 values gains from them
// under Wine, which is where it was measured.
struct set_shapes {
  instruction_set set;
  code_shape x86_64;
  code_shape x86_32;
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-c-arrays): read while compiling, by index
constexpr set_shapes SHAPES[] = {
    {instruction_set::portable,
     {.wave = {.chains = 1, .levels = 8},
      .levels = 0,
      .fewest_values = 0,
      .wave_speed = 1.0,
      .fewest_values_for_threads = 0},
     {.wave = {.chains = 1, .levels = 8},
      .levels = 0,
      .fewest_values = 0,
      .wave_speed = 1.0,
      .fewest_values_for_threads = 100000}},
    {instruction_set::sse2,
     {.wave = {.chains = 3, .levels = 3},
      .levels = 12,
      .fewest_values = 10000,
      .wave_speed = 0.75,
      .fewest_values_for_threads = 0},
     {.wave = {.chains = 1, .levels = 4},
      .levels = 4,
      .fewest_values = 0,
      .wave_speed = 0.33,
      .fewest_values_for_threads = 100000}},
    {instruction_set::avx2,
     {.wave = {.chains = 4, .levels = 3},
      .levels = 12,
      .fewest_values = 0,
      .wave_speed = 0.5,
      .fewest_values_for_threads = 0},
     {.wave = {.chains = 2, .levels = 3},
      .levels = 5,
      .fewest_values = 0,
      .wave_speed = 0.4,
      .fewest_values_for_threads = 100000}},
    {instruction_set::avx512,
     {.wave = {.chains = 6, .levels = 4},
      .levels = 8,
      .fewest_values = 200000,
      .wave_speed = 1.0,
      .fewest_values_for_threads = 0},
     {.wave = {.chains = 2, .levels = 3},
      .levels = 6,
      .fewest_values = 0,
      .wave_speed = 0.3,
      .fewest_values_for_threads = 100000}},
};

constexpr path_geometry geometry_of(instruction_set set) {
  // NOLINTNEXTLINE(cppcoreguidelines-avoid-c-arrays): an array that INTSORT_INSTRUCTION_SETS fills
  const std::size_t widths[] = {
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define INTSORT_WIDTH(name, code, feature, flag, width) width,
      INTSORT_INSTRUCTION_SETS(INTSORT_WIDTH)
#undef INTSORT_WIDTH
  };
  const auto index = static_cast<std::size_t>(set);
  return {widths[index], SHAPES[index].x86_64, SHAPES[index].x86_32};
}

// Every set of the list has its shapes, in the list's order.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-c-arrays): an array that INTSORT_INSTRUCTION_SETS fills
constexpr instruction_set LISTED_SETS[] = {
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define INTSORT_LISTED(name, ...) instruction_set::name,
    INTSORT_INSTRUCTION_SETS(INTSORT_LISTED)
#undef INTSORT_LISTED
};
static_assert(std::size(LISTED_SETS) == std::size(SHAPES));

constexpr bool shapes_follow_the_list() {
  for (std::size_t i = 0; i < std::size(LISTED_SETS); ++i) {
    if (SHAPES[i].set != LISTED_SETS[i]) return false;
  }
  return true;
}
static_assert(shapes_follow_the_list());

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
  return static_cast<std::int32_t>(shape.chains * width * shape.levels);
}

}  // namespace intsort::detail
