#pragma once

// Internal to the exchange sort: a set's kernels made from its lanes' width and one code shape,
// for the dispatcher's table and for the tests' kernels on emulated lanes alike.
#include <cstddef>
#include <cstdint>

#include "sequences/exchange/geometry.hpp"
#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/stretch_block.hpp"  // split_rows, join_rows

namespace intsort::detail {

// A piece of a shared wave runs a step for each of its values and, after them, as many steps of
// fillers as the wave has lanes, and a member claims it and hands it on in about a microsecond: a
// range of at least 16 times the lanes, and of 1,024 values, which take one lane some
// microseconds, loses a few hundredths to both.
constexpr std::int32_t fewest_values_a_range(const wave_shape& shape, std::size_t width) {
  const auto lanes = static_cast<std::int32_t>(shape.chains * width);
  return 16 * lanes > 1024 ? 16 * lanes : 1024;
}

// The kernels of WIDTH lanes shaped as `shape`, with its wave, the wave's pieces and its sweep;
// no sweep where the shape has no blocks of stretches.
template <std::size_t WIDTH>
constexpr path_kernels kernels_of_shape(const code_shape& shape, wave_kernel wave,
                                        wave_piece_kernel wave_piece, sweep_kernel sweep) {
  return {wave,
          wave_piece,
          shape.levels > 0 ? sweep : nullptr,
          split_rows<WIDTH>,
          join_rows<WIDTH>,
          static_cast<std::int32_t>(WIDTH),
          static_cast<std::int32_t>(shape.levels),
          shape.fewest_values,
          wave_passes(shape.wave, WIDTH),
          fewest_values_a_range(shape.wave, WIDTH),
          shape.wave_speed,
          shape.fewest_shared_values};
}

}  // namespace intsort::detail
