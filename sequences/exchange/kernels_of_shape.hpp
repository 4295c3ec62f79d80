#pragma once

// Internal to the exchange sort: a set's kernels made from its lanes' width and one code shape,
// for the dispatcher's table and for the tests' kernels on emulated lanes alike.
#include <cstddef>
#include <cstdint>

#include "sequences/exchange/geometry.hpp"
#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/stretch_block.hpp"

namespace intsort::detail {

// The kernels of WIDTH lanes shaped as `shape`, with its wave and sweep; no sweep where the shape
// has no blocks of stretches.
template <std::size_t WIDTH>
constexpr path_kernels kernels_of_shape(const code_shape& shape, wave_kernel wave,
                                        sweep_kernel sweep) {
  return {wave,
          shape.levels > 0 ? sweep : nullptr,
          split_rows<WIDTH>,
          join_rows<WIDTH>,
          static_cast<std::int32_t>(WIDTH),
          static_cast<std::int32_t>(shape.levels),
          shape.fewest_values,
          wave_passes(shape.wave, WIDTH)};
}

}  // namespace intsort::detail
