#pragma once

// Every code shape of a vector set on emulated lanes, so that the tests run the shapes of sets
// and of code that this processor or build lacks, in plain C++.
#include <cstddef>
#include <string>
#include <vector>

#include "intsort/sequences/exchange_passes.hpp"
#include "sequences/exchange/geometry.hpp"
#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/kernels_of_shape.hpp"
#include "sequences/exchange/stretch_piece.hpp"
#include "sequences/exchange/wave.hpp"
#include "tests/support/emulated_lanes.hpp"

namespace intsort::testing {

// The kernels of one code shape of a set, on emulated lanes.
template <std::size_t Width, detail::code_shape Shape>
detail::path_kernels emulated_kernels() {
  using lanes = emulated_lanes<Width>;
  detail::stretch_piece_kernel stretch_piece = nullptr;
  if constexpr (Shape.levels > 0)
    stretch_piece = detail::exchange_stretches<lanes, Shape.levels>::run_piece;
  using wave = detail::exchange_wave<lanes, Shape.wave>;
  return detail::kernels_of_shape<Width>(Shape, wave::run, wave::run_piece, stretch_piece);
}

// One code shape of a set on emulated lanes: the code it is for, "x86_64" or "x86_32", and its
// kernels. Both read by the rows made of it.
struct emulated_shape {
  std::string code;              // cppcheck-suppress unusedStructMember
  detail::path_kernels kernels;  // cppcheck-suppress unusedStructMember
};

// Both code shapes of a vector set, for x86-64 and for 32-bit code, whichever this build runs, on
// emulated lanes; none for a set of one lane.
template <instruction_set Set>
std::vector<emulated_shape> emulated_shapes() {
  constexpr detail::path_geometry GEOMETRY = detail::geometry_of(Set);
  if constexpr (GEOMETRY.width > 1) {
    return {{"x86_64", emulated_kernels<GEOMETRY.width, GEOMETRY.x86_64>()},
            {"x86_32", emulated_kernels<GEOMETRY.width, GEOMETRY.x86_32>()}};
  }
  return {};
}

}  // namespace intsort::testing
