#pragma once

// Internal to the exchange sort: a set's kernels made from its lanes' width and one code shape,
// for the dispatcher's table and for the tests' kernels on emulated lanes alike.
#include <cstddef>
#include <cstdint>

#include "sequences/exchange/geometry.hpp"
#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/stretch_layout.hpp"

namespace intsort::detail {

// The fewest values of a range of a wave that threads share. A piece of the wave runs a step for
// each of its values and, after them, as many steps of fillers as the wave has lanes, and a
// member claims it and hands it on besides: a range of 16 times the lanes, and of 1,024 values at
// least, keeps both to a small share of the piece (doc/performance.md, "Figures behind the
// code").
constexpr std::int32_t fewest_wave_range(const wave_shape& shape, std::size_t width) {
  const auto lanes = static_cast<std::int32_t>(shape.chains * width);
  return 16 * lanes > 1024 ? 16 * lanes : 1024;
}

// The fewest values of a range of stretches that threads share. A piece sweeps its rows once for
// each of its groups and for width - 1 more, moving the packet between sweeps in a few dozen
// steps: 64 rows a sweep keep that to a small share of the piece (doc/performance.md, "Figures
// behind the code").
constexpr std::int32_t fewest_stretch_range(std::size_t width) {
  return static_cast<std::int32_t>(64 * width);
}

// The entries of one set's code, as set_kernels.cpp defines them.
struct set_entries {
  wave_kernel wave;
  wave_piece_kernel wave_piece;
  stretch_piece_kernel stretch_piece;
  stretch_pair_kernel stretch_pair;
};

// The kernels of WIDTH lanes shaped as `shape`, from its entries: its wave, the wave's pieces, and
// the pieces of its stretches one and two at a time, but none of those where the shape has no
// stretches, and no pairs where it does not pair them.
template <std::size_t WIDTH>
constexpr path_kernels kernels_of_shape(const code_shape& shape, const set_entries& entries) {
  return {.wave = entries.wave,
          .wave_piece = entries.wave_piece,
          .stretch_piece = shape.levels > 0 ? entries.stretch_piece : nullptr,
          .stretch_pair = shape.levels > 0 && shape.pairs ? entries.stretch_pair : nullptr,
          .split = split_stretches<WIDTH>,
          .join = join_stretches<WIDTH>,
          .width = static_cast<std::int32_t>(WIDTH),
          .levels = static_cast<std::int32_t>(shape.levels),
          .fewest_values = shape.fewest_values,
          .wave_passes = wave_passes(shape.wave, WIDTH),
          .wave_lanes = static_cast<std::int32_t>(shape.wave.chains * WIDTH),
          .fewest_wave_range = fewest_wave_range(shape.wave, WIDTH),
          .fewest_stretch_range = fewest_stretch_range(WIDTH),
          .wave_speed = shape.wave_speed,
          .fewest_values_for_threads = shape.fewest_values_for_threads};
}

}  // namespace intsort::detail
