#pragma once

// Internal to the exchange sort: how the passes divide into blocks, what each block's pieces run,
// and how many threads share them, from what a block costs and gives on a set's kernels.
#include <cstdint>

#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/piece_kinds.hpp"

namespace intsort::detail {

// A block of passes, a grid of pieces (piece_grid.hpp) that `members` threads share, or that one
// runs; none (passes 0) where the wave runs the rest on one thread.
struct block_plan {
  std::int32_t passes;
  std::int32_t members;
  piece_kind kind;
  std::int32_t go_passes;
  std::int32_t ranges;
  // What a member's pieces give against one thread running its fastest code on the same
  // values, compare-exchange for compare-exchange: 1 on one thread; for a shared wave, the wave's
  // speed against the stretches where one thread would run those; for shared stretches, their
  // shorter gos' fill of the lanes against one thread's.
  double worth;
};

// What a member of a shared grid gives against one thread running the same pieces, and the
// speed against one thread's that threads must reach to share a block: threads that gain less
// cost the machine more than they give the sort (doc/performance.md).
inline constexpr double SHARED_EFFICIENCY = 0.75;
inline constexpr double SPEED_THREADS_MUST_BEAT = 1.5;
// A member of a shared grid has at least this many compare-exchanges of it to run, some tenths of
// a millisecond of one thread's work: waking it, the pieces it waits for while the grid fills and
// empties, and its answer at the end cost it about as much.
inline constexpr double FEWEST_EXCHANGES_A_MEMBER = 2e7;
// A shared grid of stretches has at least this many gos a member, where its gos can be that short,
// so that the members keep busy while the first go makes its way to the last range and the last
// go leaves the first.
inline constexpr std::int32_t GOS_A_MEMBER = 4;

// The block to run when `values_left` values, from its first pass on, are still to sort, on up
// to `threads` threads: shared where members * SHARED_EFFICIENCY * worth reaches
// SPEED_THREADS_MUST_BEAT. Whether threads are started at all is the runner's (pass_runner).
[[nodiscard]] block_plan plan_block(const path_kernels& kernels, std::int32_t values_left,
                                    std::int32_t threads);

// The share of useful work in the go of stretches that one thread runs over `values_left` values,
// by the plan's model of a go (block_plan.cpp): (1 - x) / (1 + x), x = sqrt(fill / 2n), where
// `fill` is the passes that filling and emptying the lanes cost. It grows with the values.
[[nodiscard]] double stretch_share(const path_kernels& kernels, std::int32_t values_left);

// The fewest values left from which one thread's stretches do more than a wave that runs at
// `wave_speed` of their pace: where stretch_share reaches it. INT32_MAX where they never do (no
// stretches, or a wave as fast as they are).
[[nodiscard]] std::int32_t fewest_values_beating(const path_kernels& kernels, double wave_speed);

// The grid of a block of `passes` passes of `kind` over `values_left` values shared by `members`
// threads: its gos' passes and its ranges, in `plan`.
void shape_grid(const path_kernels& kernels, std::int32_t values_left, block_plan& plan);

}  // namespace intsort::detail
