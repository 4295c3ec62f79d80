#pragma once

// Every code shape of a vector set on emulated lanes, so that the tests run the shapes of sets
// and of code that this processor or build lacks, in plain C++.
#include <cstddef>
#include <iterator>  // std::size
#include <string>
#include <utility>  // std::index_sequence
#include <vector>

#include "intsort/sequences/exchange_passes.hpp"
#include "sequences/exchange/geometry.hpp"
#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/kernels_of_shape.hpp"
#include "sequences/exchange/stretch_piece.hpp"
#include "sequences/exchange/wave.hpp"
#include "tests/support/emulated_lanes.hpp"

namespace intsort::testing {

// One code shape of a set on emulated lanes: the code it is for, "x86_64", "x86_32" or
// "aarch64", its kernels, and its kernel of two pieces at once whether or not the shape runs
// pieces so (null without stretches). All read by the rows made of it.
struct emulated_shape {
  std::string code;                  // cppcheck-suppress unusedStructMember
  detail::path_kernels kernels;      // cppcheck-suppress unusedStructMember
  detail::stretch_pair_kernel pair;  // cppcheck-suppress unusedStructMember
};

// One code shape of a set, for `code`'s code, on emulated lanes.
template <std::size_t Width, detail::code_shape Shape>
emulated_shape emulated_shape_of(const char* code) {
  using lanes = emulated_lanes<Width>;
  using wave = detail::exchange_wave<lanes, Shape.wave>;
  detail::set_entries entries{wave::run, wave::run_piece, nullptr, nullptr};
  if constexpr (Shape.levels > 0) {
    using stretches = detail::exchange_stretches<lanes, Shape.levels>;
    entries.stretch_piece = stretches::run_piece;
    entries.stretch_pair = stretches::template run_pieces<2>;
  }
  return {code, detail::kernels_of_shape<Width>(Shape, entries), entries.stretch_pair};
}

constexpr const char* code_name(detail::architecture code) {
  switch (code) {
    case detail::architecture::x86_64:
      return "x86_64";
    case detail::architecture::x86_32:
      return "x86_32";
    case detail::architecture::aarch64:
      return "aarch64";
  }
  return "";
}

// Row `Row` of the shapes, where it is one of Set's and the set is a vector set.
template <instruction_set Set, std::size_t Row>
void add_emulated_shape(std::vector<emulated_shape>& shapes) {
  constexpr detail::set_shape SHAPE = detail::SHAPES[Row];
  if constexpr (SHAPE.set == Set && detail::width_of(Set) > 1)
    shapes.push_back(emulated_shape_of<detail::width_of(Set), SHAPE.shape>(code_name(SHAPE.code)));
}

template <instruction_set Set, std::size_t... Rows>
std::vector<emulated_shape> emulated_shapes(std::index_sequence<Rows...> /*rows*/) {
  std::vector<emulated_shape> shapes;
  (add_emulated_shape<Set, Rows>(shapes), ...);
  return shapes;
}

// Every code shape of a vector set, for each architecture whose code runs it, whichever this
// build runs, on emulated lanes; none for a set of one lane.
template <instruction_set Set>
std::vector<emulated_shape> emulated_shapes() {
  return emulated_shapes<Set>(std::make_index_sequence<std::size(detail::SHAPES)>{});
}

}  // namespace intsort::testing
