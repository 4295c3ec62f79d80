#pragma once

// Internal to the exchange sort: how a block's passes cut into gos and its values into ranges, the
// pieces of a grid (piece_grid.hpp), fixed once the block is planned.
#include <cstddef>
#include <cstdint>

namespace intsort::detail {

// The values a cache line holds: what ranges that members write side by side keep apart.
inline constexpr std::size_t CACHE_LINE_VALUES = 64 / sizeof(std::int32_t);

// The positions [first, end) of a block's values that one piece runs over; none where the two are
// equal.
struct piece_positions {
  std::int32_t first;
  std::int32_t end;

  [[nodiscard]] std::int32_t size() const { return end - first; }
};

// The block's passes run in gos of `go_passes` consecutive passes (the last go may have fewer),
// each go one sweep over the values from its first pass on, and its values[0, count) are cut into
// `ranges` ranges, each starting at a multiple of `range_unit`: piece (go g, range r) is range r's
// values run through go g's stages. A piece kind (piece_kinds.hpp) says which positions of a range
// a go runs over; the exchanges of all the pieces are counted once, as the grid is shaped
// (shape_of).
struct grid_shape {
  std::int32_t count{};      // the block's values, from its first pass on
  std::int32_t passes{};     // 0 < passes < count
  std::int32_t go_passes{};  // for stretches, a whole number of groups
  std::int32_t ranges{};
  std::int32_t range_unit{};
  std::int32_t gos{};
  std::int64_t exchanges{};  // of all its pieces

  [[nodiscard]] std::int32_t first_pass(std::int32_t go) const { return go * go_passes; }
  // The passes of go `go`: go_passes, but for the last go.
  [[nodiscard]] std::int32_t passes_of(std::int32_t go) const {
    const std::int32_t rest = passes - first_pass(go);
    return rest < go_passes ? rest : go_passes;
  }
  // The first value of range `range`, and with `ranges` the end of the last: a whole number of
  // range_unit values from the first.
  [[nodiscard]] std::int32_t range_start(std::int32_t range) const {
    if (range >= ranges) return count;
    // 64-bit: the count times the ranges passes 2^31 from some millions of values.
    const std::int64_t unit = range_unit;
    return static_cast<std::int32_t>(std::int64_t{count} / unit * range / ranges * unit);
  }
};

}  // namespace intsort::detail
