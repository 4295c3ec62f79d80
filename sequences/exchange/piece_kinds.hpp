#pragma once

// Internal to the exchange sort: the two kinds of piece that a grid can run, each a policy that
// says all that differs between them, so that the grid, the runner and the plan ask the policy and
// never which kind they run.
#include <algorithm>
#include <cstdint>
#include <utility>  // std::forward

#include "sequences/exchange/grid_shape.hpp"
#include "sequences/exchange/kernels.hpp"

namespace intsort::detail {

// What a block's plan chose for its pieces (block_plan.hpp); with_piece_kind turns it into its
// policy.
enum class piece_kind : std::int8_t { wave, stretches };

// The ranges that a grid shared by `members` threads is cut into where its values allow, four a
// member: enough that a member always finds a piece whose turn has come while the others run
// theirs, and that a member on a slower core, or one that loses its processor for a while, holds
// up few of them. A kind's most_ranges may allow more.
constexpr std::int32_t ranges_for(std::int32_t members) { return 4 * members; }

// A kind of piece provides:
// - range_unit(kernels): what ranges start at multiples of;
// - fewest_range(kernels) and most_ranges(members): the fewest values of a range that threads
//   share, and the most ranges of a grid of `members`;
// - go_passes(kernels, wanted, passes): the passes of its gos, near `wanted`, in a block of
//   `passes`;
// - LAYS_OUT_VALUES: whether its pieces need the values laid out in a copy of their own; where
//   not, a grid with one copy runs in the values themselves, and one thread alone runs the wave
//   kernel with no grid at all;
// - positions(shape, go, range): the positions of range `range` that go `go` runs over;
// - lay_out(kernels, from, count, into), lay_back(kernels, from, count, skip, into): a range's
//   values into its layout, and back but for the first `skip` places, which hold the minima of
//   the passes run;
// - run(kernels, values, count, passes, stages): one piece, over a range's positions as laid out;
// - PAIRS: whether it has run_pair(kernels, pieces, passes), two pieces of gos of `passes` passes
//   side by side, which one thread runs where the set's kernels pair them (pairs(kernels)).

// Gos of the wave over the values as they lie (wave.hpp).
struct wave_pieces {
  static constexpr bool LAYS_OUT_VALUES = false;
  static constexpr bool PAIRS = false;

  // A wave goes over its values once a piece, so a range may start at any value.
  static std::int32_t range_unit(const path_kernels& /*kernels*/) { return 1; }
  static std::int32_t fewest_range(const path_kernels& kernels) {
    return kernels.fewest_wave_range;
  }
  static std::int32_t most_ranges(std::int32_t members) { return ranges_for(members); }
  // A piece runs all of the wave's stages.
  static std::int32_t go_passes(const path_kernels& kernels, std::int32_t /*wanted*/,
                                std::int32_t /*passes*/) {
    return kernels.wave_passes;
  }

  // A range's values from the go's first pass on.
  static piece_positions positions(const grid_shape& shape, std::int32_t go, std::int32_t range) {
    const std::int32_t from = std::max(shape.range_start(range), shape.first_pass(go));
    return {from, std::max(shape.range_start(range + 1), from)};
  }

  static void lay_out(const path_kernels& /*kernels*/, const std::int32_t* from, std::int32_t count,
                      std::int32_t* into) {
    std::copy(from, from + count, into);
  }
  static void lay_back(const path_kernels& /*kernels*/, const std::int32_t* from,
                       std::int32_t count, std::int32_t skip, std::int32_t* into) {
    const std::int32_t first = std::max(skip, 0);
    if (first < count) std::copy(from + first, from + count, into + first);
  }

  static void run(const path_kernels& kernels, std::int32_t* values, std::int32_t count,
                  std::int32_t /*passes*/, std::int32_t* stages) {
    kernels.wave_piece(values, count, stages);
  }
};

// Gos of whole groups over ranges laid out as stretches (stretch_piece.hpp, stretch_layout.hpp).
struct stretch_pieces {
  static constexpr bool LAYS_OUT_VALUES = true;
  static constexpr bool PAIRS = true;

  // Any grid of stretches may be cut into this many ranges, more with many members, each of the
  // fewest values a range or more: the range that a go's first pass falls in is swept whole,
  // idle before the pass, and a small range makes that cost little against the values left.
  static constexpr std::int32_t RANGES_ANY_GRID_MAY_HAVE = 64;

  // Whole rows, and whole cache lines of the values, since two members that run neighbouring
  // ranges would otherwise write the line they share at every sweep.
  static std::int32_t range_unit(const path_kernels& kernels) {
    const auto line = static_cast<std::int32_t>(CACHE_LINE_VALUES);
    return kernels.width > line ? kernels.width : line;
  }
  static std::int32_t fewest_range(const path_kernels& kernels) {
    return kernels.fewest_stretch_range;
  }
  static std::int32_t most_ranges(std::int32_t members) {
    return std::max(ranges_for(members), RANGES_ANY_GRID_MAY_HAVE);
  }
  // Whole groups, and no more than the block's.
  static std::int32_t go_passes(const path_kernels& kernels, std::int32_t wanted,
                                std::int32_t passes) {
    const std::int32_t go = std::clamp(wanted, 1, passes);
    return go + (kernels.levels - go % kernels.levels) % kernels.levels;
  }

  // A range whole, since its places before the go's first pass hold the greatest value, which
  // passes every stage unchanged; none where all of them lie before that pass.
  static piece_positions positions(const grid_shape& shape, std::int32_t go, std::int32_t range) {
    const std::int32_t start = shape.range_start(range);
    const std::int32_t end = shape.range_start(range + 1);
    return end > shape.first_pass(go) ? piece_positions{start, end} : piece_positions{start, start};
  }

  static void lay_out(const path_kernels& kernels, const std::int32_t* from, std::int32_t count,
                      std::int32_t* into) {
    kernels.split(from, count, into);
  }
  static void lay_back(const path_kernels& kernels, const std::int32_t* from, std::int32_t count,
                       std::int32_t skip, std::int32_t* into) {
    kernels.join(from, count, skip, into);
  }

  static void run(const path_kernels& kernels, std::int32_t* values, std::int32_t count,
                  std::int32_t passes, std::int32_t* stages) {
    kernels.stretch_piece(values, count, stages, groups_of(kernels, passes));
  }

  static bool pairs(const path_kernels& kernels) { return kernels.stretch_pair != nullptr; }
  static void run_pair(const path_kernels& kernels, const stretch_run* pieces,
                       std::int32_t passes) {
    kernels.stretch_pair(pieces, groups_of(kernels, passes));
  }

 private:
  static std::int32_t groups_of(const path_kernels& kernels, std::int32_t passes) {
    return (passes + kernels.levels - 1) / kernels.levels;
  }
};

// f(wave_pieces{}) or f(stretch_pieces{}), as `kind` says: the one place that turns the plan's
// choice into its policy.
template <class F>
decltype(auto) with_piece_kind(piece_kind kind, F&& f) {
  if (kind == piece_kind::wave) return std::forward<F>(f)(wave_pieces{});
  return std::forward<F>(f)(stretch_pieces{});
}

// The compare-exchanges of piece (go, range) of a grid of `Kind`.
template <class Kind>
[[nodiscard]] std::int64_t piece_exchanges(const grid_shape& shape, std::int32_t go,
                                           std::int32_t range) {
  const piece_positions positions = Kind::positions(shape, go, range);
  return static_cast<std::int64_t>(positions.size()) * shape.passes_of(go);
}

// The shape of a grid of `Kind` over values[0, count): `passes` passes in gos of `go_passes`, cut
// into `ranges` ranges, its pieces' compare-exchanges counted.
template <class Kind>
[[nodiscard]] grid_shape shape_of(const path_kernels& kernels, std::int32_t count,
                                  std::int32_t passes, std::int32_t go_passes,
                                  std::int32_t ranges) {
  const std::int32_t unit = Kind::range_unit(kernels);
  grid_shape shape{count, passes, go_passes, ranges, unit, 0, 0};
  shape.gos = (passes + go_passes - 1) / go_passes;
  for (std::int32_t go = 0; go < shape.gos; ++go) {
    for (std::int32_t range = 0; range < ranges; ++range)
      shape.exchanges += piece_exchanges<Kind>(shape, go, range);
  }
  return shape;
}

}  // namespace intsort::detail
