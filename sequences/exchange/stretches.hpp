#pragma once

// Internal to the exchange sort: the passes of a large sort in blocks, each a run of groups of
// passes over the values split into one stretch a vector lane. Like exchange_wave, instantiated in
// each path's source with lane operations of its own, and using no library template.
#include <cstddef>
#include <cstdint>

namespace intsort::detail {

// Pass i carries a running minimum across the elements after i (see exchange_wave). Here a group
// of LEVELS consecutive passes keeps its running minima in one lane of LEVELS vectors, and the
// values still to sort are split into WIDTH equal stretches, held interleaved in a scratch block
// so that element t of every stretch loads as one vector. A group goes over stretch 0 in lane 0,
// then over stretch 1 in lane 1, and so on, one stretch an epoch; the next group follows one
// epoch behind, in the lane before. So each step of the inner loop is a load, LEVELS minima and
// maxima and a store, with no movement across lanes: the groups move one lane on once an epoch.
//
// Stretch c meets the groups in pass order and each group meets the stretches in element order,
// then the few values past the last whole stretch, so every comparison is one the plain loop
// makes, between the same two values, after the comparisons it depends on. A group starts with
// empty stages (the greatest value): the first value it meets becomes its minimum and leaves the
// greatest value behind, which no later stage changes, as in the plain loop, where the place of
// pass i's element holds the pass's minimum only at the end. The places that a block's passes make
// final hold the greatest value in the scratch block until the block ends, so they pass every later
// group unchanged; a block therefore serves at most a stretch's length of passes, after which
// stretch 0 would be idle, and the next block splits the values that are left anew.
//
// Lanes provides: `vector`, `WIDTH`, `load` and `store` of WIDTH values, and `order(low, high)`
// (lane-wise minimum into low, maximum into high).
template <class Lanes, std::size_t LEVELS>
class exchange_stretches {
 public:
  static constexpr std::size_t WIDTH = Lanes::WIDTH;

  // Runs passes [0, passes) over values[0, count). Requires 0 < passes <= count / WIDTH, and a
  // scratch block of at least count values aligned to a vector. Allocates nothing.
  static void run_block(std::int32_t* values, std::int32_t count, std::int32_t passes,
                        std::int32_t* scratch) {
    const auto stretch = static_cast<std::size_t>(count) / WIDTH;
    split(values, stretch, scratch);
    // The groups' minima, lane by lane, between epochs; lanes without a group are idle.
    stages_t stages;
    for (auto& level : stages) {
      // No library algorithm: its instantiation here would be compiled for this set alone.
      // cppcheck-suppress useStlAlgorithm
      for (std::int32_t& stage : level) stage = IDLE;
    }
    const auto groups = (static_cast<std::size_t>(passes) + LEVELS - 1) / LEVELS;
    for (std::size_t epoch = 0; epoch < groups + WIDTH - 1; ++epoch) {
      for (std::size_t level = 0; level < LEVELS; ++level) {
        stages[level][0] = epoch < groups && pass_of(epoch, level) < passes ? EMPTY : IDLE;
      }
      sweep(scratch, stretch, stages);
      if (epoch >= WIDTH - 1 && epoch - (WIDTH - 1) < groups) {
        finish_group(values, stretch * WIDTH, static_cast<std::size_t>(count), passes,
                     epoch - (WIDTH - 1), stages);
      }
      for (auto& level : stages) {
        for (std::size_t lane = WIDTH - 1; lane > 0; --lane) level[lane] = level[lane - 1];
      }
    }
    join(scratch, stretch, static_cast<std::size_t>(passes), values);
  }

 private:
  using vector = typename Lanes::vector;
  // NOLINTBEGIN(cppcoreguidelines-avoid-c-arrays): plain arrays, as the vector types want
  using lane_values_t = std::int32_t[WIDTH];
  using stages_t = lane_values_t[LEVELS];
  using minima_t = vector[LEVELS];
  // NOLINTEND(cppcoreguidelines-avoid-c-arrays)

  static constexpr std::int32_t EMPTY = INT32_MAX;
  // A stage past the last pass, or a lane with no group, holds the least value: every value goes
  // through it unchanged.
  static constexpr std::int32_t IDLE = INT32_MIN;

  static constexpr std::int32_t pass_of(std::size_t group, std::size_t level) {
    return static_cast<std::int32_t>(group * LEVELS + level);
  }

  // Element t of stretch `lane` to scratch[t * WIDTH + lane]. Step by step, so that the writes
  // go in order and the reads in WIDTH ordered streams, three times as fast as lane by lane.
  static void split(const std::int32_t* values, std::size_t stretch, std::int32_t* scratch) {
    for (std::size_t t = 0; t < stretch; ++t) {
      for (std::size_t lane = 0; lane < WIDTH; ++lane)
        scratch[t * WIDTH + lane] = values[lane * stretch + t];
    }
  }

  // The places from `final` on back from the scratch block; the earlier ones hold the groups'
  // minima already.
  static void join(const std::int32_t* scratch, std::size_t stretch, std::size_t final,
                   std::int32_t* values) {
    for (std::size_t t = 0; t < stretch; ++t) {
      for (std::size_t lane = t < final ? 1 : 0; lane < WIDTH; ++lane)
        values[lane * stretch + t] = scratch[t * WIDTH + lane];
    }
  }

  // One epoch: every step orders element t of each stretch against its lane's group.
  static void sweep(std::int32_t* scratch, std::size_t steps, stages_t& stages) {
    // Minima in locals of the loop's own, so that they stay in registers across its steps.
    minima_t minima;
#pragma GCC unroll 32
    for (std::size_t level = 0; level < LEVELS; ++level)
      minima[level] = Lanes::load(&stages[level][0]);
    for (std::size_t t = 0; t < steps; ++t) {
      std::int32_t* const at = scratch + t * WIDTH;
      vector moving = Lanes::load(at);
#pragma GCC unroll 32
      for (std::size_t level = 0; level < LEVELS; ++level) Lanes::order(minima[level], moving);
      Lanes::store(at, moving);
    }
#pragma GCC unroll 32
    for (std::size_t level = 0; level < LEVELS; ++level)
      Lanes::store(&stages[level][0], minima[level]);
  }

  // The group in the last lane has met every stretch: it goes over the values past them, and its
  // minima take their final places.
  static void finish_group(std::int32_t* values, std::size_t whole, std::size_t count,
                           std::int32_t passes, std::size_t group, stages_t& stages) {
    for (std::size_t j = whole; j < count; ++j) {
      for (auto& level : stages) {
        std::int32_t& minimum = level[WIDTH - 1];
        const std::int32_t least = values[j] < minimum ? values[j] : minimum;
        values[j] = values[j] < minimum ? minimum : values[j];
        minimum = least;
      }
    }
    for (std::size_t level = 0; level < LEVELS; ++level) {
      const std::int32_t pass = pass_of(group, level);
      if (pass < passes) values[pass] = stages[level][WIDTH - 1];
    }
  }
};

}  // namespace intsort::detail
