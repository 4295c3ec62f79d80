#pragma once

// Internal to the exchange sort: the wave of passes that every instruction-set path runs for the
// last passes of a sort, and for all of them without a scratch buffer. Each
// path's source, compiled for its instruction set, instantiates it with lane operations of its
// own, a type local to that source: no instantiation is shared between instruction sets. For the
// same reason the wave uses no library template (std::array, say), whose functions an object
// compiled for one set would define for every other source to link.
#include <cstddef>
#include <cstdint>

#include "sequences/exchange/geometry.hpp"
#include "sequences/exchange/stages.hpp"

namespace intsort::detail {

// Pass i of the exchange sort carries a running minimum from element i across every later
// element j: element j keeps the larger of the two and the smaller goes on. So a pass needs no
// branch, and pass i + 1 can work on element j as soon as pass i has left it. A wave runs up to
// STAGES consecutive passes in one go over the values: every element flows through a chain of
// stages, one running minimum per pass, in pass order. Each comparison is one the plain loop makes,
// between the same two values, after the same comparisons it depends on.
//
// The stages sit in vector lanes: `Shape.chains` chains of Lanes::WIDTH lanes, and `Shape.levels`
// vectors of minima, so that each lane holds that many consecutive stages. A step orders the moving
// values against every vector of minima, then moves each value one lane on, so one instruction
// serves WIDTH passes. A value enters at the top lane of chain 0, falls one lane a step, continues
// at the top lane of the next chain, and leaves from the bottom lane of the last chain.
//
// Lanes provides: `vector`, `WIDTH`, `load` and `store` of WIDTH values, `broadcast`,
// `load_first` (a vector whose lane 0 is the value pointed at; other lanes unspecified),
// `first` (lane 0), `order(low, high)` (lane-wise minimum into low, maximum into high) and
// `shift_in(from, into)` (into's lanes move one down and the top lane takes from's lane 0).
template <class Lanes, wave_shape Shape>
class exchange_wave {
  static constexpr std::size_t CHAINS = Shape.chains;
  static constexpr std::size_t LEVELS = Shape.levels;

 public:
  static constexpr std::size_t WIDTH = Lanes::WIDTH;
  static constexpr std::int32_t STAGES = wave_passes(Shape, WIDTH);

  // Runs passes [first, last) over values[0, count). Requires 0 <= first; passes from count - 1
  // on have nothing to compare, so `last` is cut to count. Allocates nothing.
  static void run(std::int32_t* values, std::int32_t count, std::int32_t first, std::int32_t last) {
    if (last > count) last = count;
    while (first < last) {
      const std::int32_t passes = last - first < STAGES ? last - first : STAGES;
      run_stages(values + first, count - first, passes);
      first += passes;
    }
  }

  // One piece of a go: values[0, count) through the go's STAGES stages, whose minima `stages`
  // holds in stage order before and after. Each value leaves in its own place, having met every
  // stage, so that the go can go on over the values after these, on another thread too: the
  // stages meet the values in the order they would in one piece. A go's stages start empty for
  // its passes (EMPTY_STAGE) and idle beyond them (IDLE_STAGE), and end holding the passes'
  // minima.
  static void run_piece(std::int32_t* values, std::int32_t count, std::int32_t* stages) {
    stages_t in_lanes{};
    for (std::size_t chain = 0; chain < CHAINS; ++chain) {
      for (std::size_t level = 0; level < LEVELS; ++level) {
        for (std::size_t lane = 0; lane < WIDTH; ++lane)
          in_lanes[at(chain, level) + lane] = stages[stage(chain, lane, level)];
      }
    }
    run_lanes(values, count, &in_lanes[0]);
    for (std::size_t chain = 0; chain < CHAINS; ++chain) {
      for (std::size_t level = 0; level < LEVELS; ++level) {
        for (std::size_t lane = 0; lane < WIDTH; ++lane)
          stages[stage(chain, lane, level)] = in_lanes[at(chain, level) + lane];
      }
    }
  }

 private:
  using vector = typename Lanes::vector;
  // Plain arrays, since std::array would drop the vector types' attributes. Indexed only with
  // constants once the loops over them are unrolled, they live in registers.
  using minima_t = vector[CHAINS][LEVELS];             // NOLINT(cppcoreguidelines-avoid-c-arrays)
  using moving_t = vector[CHAINS];                     // NOLINT(cppcoreguidelines-avoid-c-arrays)
  using stages_t = std::int32_t[std::size_t{STAGES}];  // NOLINT(cppcoreguidelines-avoid-c-arrays)

  // Steps from a value's entry to its exit: one lane a step through every lane of every chain.
  static constexpr std::ptrdiff_t DELAY = CHAINS * WIDTH - 1;

  // Stage s runs the s-th of the passes run at once; lane `lane` of minima[chain][level] holds this
  // stage.
  static constexpr std::size_t stage(std::size_t chain, std::size_t lane, std::size_t level) {
    return (chain * WIDTH + (WIDTH - 1 - lane)) * LEVELS + level;
  }
  // Where minima[chain][level]'s lanes start in an array of the stages as the vectors hold them.
  static constexpr std::size_t at(std::size_t chain, std::size_t level) {
    return (chain * LEVELS + level) * WIDTH;
  }

  // run_piece's steps, with the stages as the vectors hold them. A function of its own, and one
  // loop with no branch: GCC keeps the minima in registers here, where inlined into its caller or
  // split into loops without the choices of address it spills them at every step
  // (doc/performance.md, "Figures behind the code").
  [[gnu::noinline]] static void run_lanes(std::int32_t* values, std::int32_t count,
                                          std::int32_t* in_lanes) {
    minima_t minima;
    moving_t moving;
    for (std::size_t chain = 0; chain < CHAINS; ++chain) {
      for (std::size_t level = 0; level < LEVELS; ++level)
        minima[chain][level] = Lanes::load(in_lanes + at(chain, level));
      // The first values out of the chain are these fillers; they pass every stage unchanged.
      moving[chain] = Lanes::broadcast(EMPTY_STAGE);
    }

    // Value j enters at step j and leaves at step j + DELAY, once the DELAY values after it have
    // entered: its place is read no more, so it is stored back there. Past the last value the
    // fillers enter, and before the first value leaves, what leaves is discarded: one loop
    // without branches.
    const std::int32_t filler = EMPTY_STAGE;
    std::int32_t discarded = 0;
    for (std::ptrdiff_t step = 0; step < count + DELAY; ++step) {
      const std::int32_t* const entering = step < count ? values + step : &filler;
      std::int32_t* const leaving = step >= DELAY ? values + step - DELAY : &discarded;
      *leaving = advance(minima, moving, Lanes::load_first(entering));
    }

    for (std::size_t chain = 0; chain < CHAINS; ++chain) {
      for (std::size_t level = 0; level < LEVELS; ++level)
        Lanes::store(in_lanes + at(chain, level), minima[chain][level]);
    }
  }

  // Runs passes [0, passes) over values[0, count), 0 < passes <= min(count, STAGES): one go in one
  // piece. Value j < passes leaves as an empty stage's filler; its place receives stage j's
  // minimum at the end.
  static void run_stages(std::int32_t* values, std::int32_t count, std::int32_t passes) {
    stages_t stages{};
    for (std::size_t s = 0; s < std::size_t{STAGES}; ++s)
      stages[s] = static_cast<std::int32_t>(s) < passes ? EMPTY_STAGE : IDLE_STAGE;
    run_piece(values, count, &stages[0]);
    for (std::int32_t s = 0; s < passes; ++s) values[s] = stages[s];
  }

  // One step: each chain takes the value leaving the chain before it (chain 0 the entering
  // value), every moving value meets its lane's minima in stage order, and the value at the
  // bottom lane of the last chain leaves.
  static std::int32_t advance(minima_t& minima, moving_t& moving, vector entering) {
#pragma GCC unroll 16
    for (std::size_t chain = CHAINS - 1; chain > 0; --chain) {
      moving[chain] = Lanes::shift_in(moving[chain - 1], moving[chain]);
    }
    moving[0] = Lanes::shift_in(entering, moving[0]);
#pragma GCC unroll 32
    for (std::size_t level = 0; level < LEVELS; ++level) {
#pragma GCC unroll 16
      for (std::size_t chain = 0; chain < CHAINS; ++chain)
        Lanes::order(minima[chain][level], moving[chain]);
    }
    return Lanes::first(moving[CHAINS - 1]);
  }
};

}  // namespace intsort::detail
