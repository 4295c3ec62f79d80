#pragma once

// Internal to the exchange sort: the inner loop of pieces of stretches (stretch_piece.hpp), the
// one part of them that needs a set's vectors. Like exchange_wave, instantiated in each path's
// source with lane operations of its own, and using no library template.
#include <cstddef>
#include <cstdint>

namespace intsort::detail {

// Lanes provides: `vector`, `WIDTH`, `load` and `store` of WIDTH values, and `order(low, high)`
// (lane-wise minimum into low, maximum into high).
template <class Lanes, std::size_t LEVELS, std::size_t PIECES = 1>
struct exchange_sweep {
  using vector = typename Lanes::vector;

  // Orders, for each of PIECES pieces p, the `steps` rows of Lanes::WIDTH values from rows[p] on
  // against the running minima of stages[p] (LEVELS rows of WIDTH values, level by level), which
  // it leaves updated, and writes what the rows become in their place: in every lane, each level
  // takes the row's value, keeps the lesser and hands the greater to the next. A row's levels are
  // one chain of dependent minima and maxima; the pieces' chains depend on nothing of each other,
  // so that a step of several pieces keeps more of the processor's vector units busy than one.
  static void run(std::int32_t* const* rows, std::size_t steps, std::int32_t* const* stages) {
    // Minima in locals of the loop's own, so that they stay in registers across its steps.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-c-arrays): plain arrays, as the vector types want
    vector minima[PIECES][LEVELS];
#pragma GCC unroll 32
    for (std::size_t level = 0; level < LEVELS; ++level) {
#pragma GCC unroll 4
      for (std::size_t p = 0; p < PIECES; ++p)
        minima[p][level] = Lanes::load(stages[p] + level * Lanes::WIDTH);
    }
    for (std::size_t t = 0; t < steps; ++t) {
      // NOLINTNEXTLINE(cppcoreguidelines-avoid-c-arrays): as above
      vector moving[PIECES];
#pragma GCC unroll 4
      for (std::size_t p = 0; p < PIECES; ++p) moving[p] = Lanes::load(rows[p] + t * Lanes::WIDTH);
#pragma GCC unroll 32
      for (std::size_t level = 0; level < LEVELS; ++level) {
#pragma GCC unroll 4
        for (std::size_t p = 0; p < PIECES; ++p) Lanes::order(minima[p][level], moving[p]);
      }
#pragma GCC unroll 4
      for (std::size_t p = 0; p < PIECES; ++p) Lanes::store(rows[p] + t * Lanes::WIDTH, moving[p]);
    }
#pragma GCC unroll 32
    for (std::size_t level = 0; level < LEVELS; ++level) {
#pragma GCC unroll 4
      for (std::size_t p = 0; p < PIECES; ++p)
        Lanes::store(stages[p] + level * Lanes::WIDTH, minima[p][level]);
    }
  }
};

}  // namespace intsort::detail
