#pragma once

// Internal to the exchange sort: the inner loop of a piece of stretches (stretch_piece.hpp), the
// one part of it that needs a set's vectors. Like exchange_wave, instantiated in each path's
// source with lane operations of its own, and using no library template.
#include <cstddef>
#include <cstdint>

namespace intsort::detail {

// Lanes provides: `vector`, `WIDTH`, `load` and `store` of WIDTH values, and `order(low, high)`
// (lane-wise minimum into low, maximum into high).
template <class Lanes, std::size_t LEVELS>
struct exchange_sweep {
  using vector = typename Lanes::vector;
  // NOLINTNEXTLINE(cppcoreguidelines-avoid-c-arrays): plain arrays, as the vector types want
  using minima_t = vector[LEVELS];

  // Orders each of `steps` rows of Lanes::WIDTH values from `from` on against the running minima
  // of `stages` (LEVELS rows of WIDTH values, level by level), which it leaves updated, and writes
  // what the rows become from `into` on (which may be `from`): in every lane, each level takes the
  // row's value, keeps the lesser and hands the greater to the next.
  static void run(const std::int32_t* from, std::int32_t* into, std::size_t steps,
                  std::int32_t* stages) {
    // Minima in locals of the loop's own, so that they stay in registers across its steps.
    minima_t minima;
#pragma GCC unroll 32
    for (std::size_t level = 0; level < LEVELS; ++level)
      minima[level] = Lanes::load(stages + level * Lanes::WIDTH);
    for (std::size_t t = 0; t < steps; ++t) {
      vector moving = Lanes::load(from + t * Lanes::WIDTH);
#pragma GCC unroll 32
      for (std::size_t level = 0; level < LEVELS; ++level) Lanes::order(minima[level], moving);
      Lanes::store(into + t * Lanes::WIDTH, moving);
    }
#pragma GCC unroll 32
    for (std::size_t level = 0; level < LEVELS; ++level)
      Lanes::store(stages + level * Lanes::WIDTH, minima[level]);
  }
};

}  // namespace intsort::detail
