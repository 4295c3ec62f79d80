#pragma once

// Internal to the exchange sort: the wave of passes that every instruction-set path runs for the
// last passes of a sort, and for all of them without a scratch block. Each
// path's source, compiled for its instruction set, instantiates it with lane operations of its
// own, a type local to that source: no instantiation is shared between instruction sets. For the
// same reason the wave uses no library template (std::array, say), whose functions an object
// compiled for one set would define for every other source to link.
#include <cstddef>
#include <cstdint>

#include "sequences/exchange/geometry.hpp"

namespace intsort::detail {

// Pass i of the exchange sort carries a running minimum from element i across every later
// element j: element j keeps the larger of the two and the smaller goes on. So a pass needs no
// branch, and pass i + 1 can work on element j as soon as pass i has left it. A wave runs up to
// STAGES consecutive passes in one sweep: every element flows through a chain of stages, one
// running minimum per pass, in pass order. Each comparison is one the plain loop makes, between
// the same two values, after the same comparisons it depends on.
//
// The stages sit in vector lanes: `Shape.groups` chains of Lanes::WIDTH lanes, and `Shape.depth`
// vectors of minima, so that each lane holds that many consecutive stages. A step orders the moving
// values against every vector of minima, then moves each value one lane on, so one instruction
// serves WIDTH passes. A value enters at the top lane of group 0, falls one lane a step, continues
// at the top lane of the next group, and leaves from the bottom lane of the last group.
//
// Lanes provides: `vector`, `WIDTH`, `load` and `store` of WIDTH values, `broadcast`,
// `load_first` (a vector whose lane 0 is the value pointed at; other lanes unspecified),
// `first` (lane 0), `order(low, high)` (lane-wise minimum into low, maximum into high) and
// `shift_in(from, into)` (into's lanes move one down and the top lane takes from's lane 0).
template <class Lanes, wave_shape Shape>
class exchange_wave {
  static constexpr std::size_t GROUPS = Shape.groups;
  static constexpr std::size_t DEPTH = Shape.depth;

 public:
  static constexpr std::size_t WIDTH = Lanes::WIDTH;
  static constexpr std::int32_t STAGES = wave_passes(Shape, WIDTH);

  // Runs passes [first, last) over values[0, count). Requires 0 <= first; passes from count - 1
  // on have nothing to compare, so `last` is cut to count. Allocates nothing.
  static void run(std::int32_t* values, std::int32_t count, std::int32_t first, std::int32_t last) {
    if (last > count) last = count;
    while (first < last) {
      const std::int32_t passes = last - first < STAGES ? last - first : STAGES;
      sweep(values + first, count - first, passes);
      first += passes;
    }
  }

 private:
  using vector = typename Lanes::vector;
  // Plain arrays, since std::array would drop the vector types' attributes. Indexed only with
  // constants once the loops over them are unrolled, they live in registers.
  using minima_t = vector[GROUPS][DEPTH];            // NOLINT(cppcoreguidelines-avoid-c-arrays)
  using moving_t = vector[GROUPS];                   // NOLINT(cppcoreguidelines-avoid-c-arrays)
  using lane_values_t = std::int32_t[Lanes::WIDTH];  // NOLINT(cppcoreguidelines-avoid-c-arrays)

  // Steps from a value's entry to its exit: one lane a step through every lane of every group.
  static constexpr std::ptrdiff_t DELAY = GROUPS * WIDTH - 1;
  // An empty stage holds the greatest value: the first value to arrive becomes its minimum, and
  // what goes on is the greatest value, which no later stage changes. A stage past the last pass
  // holds the least value, so every value goes through it unchanged.
  static constexpr std::int32_t EMPTY = INT32_MAX;
  static constexpr std::int32_t IDLE = INT32_MIN;

  // Stage s runs pass s of the sweep; lane `lane` of minima[group][level] holds this stage.
  static constexpr std::int32_t stage(std::size_t group, std::size_t lane, std::size_t level) {
    return static_cast<std::int32_t>((group * WIDTH + (WIDTH - 1 - lane)) * DEPTH + level);
  }

  // Runs passes [0, passes) over values[0, count), 0 < passes <= min(count, STAGES).
  static void sweep(std::int32_t* values, std::int32_t count, std::int32_t passes) {
    minima_t minima;
    moving_t moving;
    for (std::size_t group = 0; group < GROUPS; ++group) {
      for (std::size_t level = 0; level < DEPTH; ++level) {
        lane_values_t lanes{};
        for (std::size_t lane = 0; lane < WIDTH; ++lane) {
          lanes[lane] = stage(group, lane, level) < passes ? EMPTY : IDLE;
        }
        minima[group][level] = Lanes::load(&lanes[0]);
      }
      // The first values out of the chain are these fillers; they pass every stage unchanged.
      moving[group] = Lanes::broadcast(EMPTY);
    }

    // Value j enters at step j and leaves at step j + DELAY, after all later values have been
    // read, so it can be stored back in place. Value j < passes leaves as an empty stage's filler;
    // its place receives stage j's minimum at the end. Past the last value the fillers enter, and
    // before the first value leaves, what leaves is discarded: one loop without branches.
    const std::int32_t filler = EMPTY;
    std::int32_t discarded = 0;
    for (std::ptrdiff_t step = 0; step < count + DELAY; ++step) {
      const std::int32_t* const entering = step < count ? values + step : &filler;
      std::int32_t* const leaving = step >= DELAY ? values + step - DELAY : &discarded;
      *leaving = advance(minima, moving, Lanes::load_first(entering));
    }

    for (std::size_t group = 0; group < GROUPS; ++group) {
      for (std::size_t level = 0; level < DEPTH; ++level) {
        lane_values_t lanes{};
        Lanes::store(&lanes[0], minima[group][level]);
        for (std::size_t lane = 0; lane < WIDTH; ++lane) {
          const std::int32_t s = stage(group, lane, level);
          if (s < passes) values[s] = lanes[lane];
        }
      }
    }
  }

  // One step: each group takes the value leaving the group before it (group 0 the entering
  // value), every moving value meets its lane's minima in stage order, and the value at the
  // bottom lane of the last group leaves.
  static std::int32_t advance(minima_t& minima, moving_t& moving, vector entering) {
#pragma GCC unroll 16
    for (std::size_t group = GROUPS - 1; group > 0; --group) {
      moving[group] = Lanes::shift_in(moving[group - 1], moving[group]);
    }
    moving[0] = Lanes::shift_in(entering, moving[0]);
#pragma GCC unroll 32
    for (std::size_t level = 0; level < DEPTH; ++level) {
#pragma GCC unroll 16
      for (std::size_t group = 0; group < GROUPS; ++group)
        Lanes::order(minima[group][level], moving[group]);
    }
    return Lanes::first(moving[GROUPS - 1]);
  }
};

}  // namespace intsort::detail
