#pragma once

// Internal to the exchange sort: one piece of stretches, the part of the stretches that needs
// a set's vectors. Like exchange_wave, instantiated in each set's source with lane operations of
// its own, and using no library template.
#include <cstddef>
#include <cstdint>

#include "sequences/exchange/stages.hpp"
#include "sequences/exchange/sweep.hpp"

namespace intsort::detail {

// Pass i carries a running minimum across the elements after i (see exchange_wave). Here a group
// of LEVELS consecutive passes keeps its running minima in one lane of LEVELS vectors, and a
// range of the values is split into WIDTH equal stretches, held interleaved so that element t of
// every stretch loads as one vector (a row): stretch c in lane WIDTH - 1 - c, then the few values
// past the last whole stretch. A group enters the top lane and goes over stretch 0, moves one lane
// down and goes over stretch 1, and so on; the groups in the lanes travel together as a packet,
// and each sweep of the packet over the rows (exchange_sweep) moves every group one stretch on.
// Leaving the bottom lane, a group goes over the values past the stretches.
//
// Each value meets the groups in pass order and each group meets the values in their order, so
// every comparison is one the plain loop makes, between the same two values, after the
// comparisons it depends on; a group's minima can go on over the next range, on another thread
// too. A group's stages start empty for its passes (EMPTY_STAGE): the first value a stage meets
// becomes its minimum and leaves the greatest value behind, which passes every later stage
// unchanged, as the places before a pass do in the plain loop. Stages idle beyond the passes
// (IDLE_STAGE) change nothing.
//
// Lanes provides: `vector`, `WIDTH`, `load` and `store` of WIDTH values, `load_first` (a vector
// whose lane 0 is the value pointed at), `order(low, high)` and `shift_in(from, into)` (into's
// lanes move one down and the top lane takes from's lane 0).
template <class Lanes, std::size_t LEVELS>
struct exchange_stretches {
  static constexpr std::size_t WIDTH = Lanes::WIDTH;

  // Runs values[0, count), held as above (count / WIDTH rows, then count % WIDTH values), through
  // `groups` groups, whose minima `stages` holds in pass order before and after (groups * LEVELS
  // values). Allocates nothing.
  static void run_piece(std::int32_t* values, std::int32_t count, std::int32_t* stages,
                        std::int32_t groups) {
    const auto all = static_cast<std::size_t>(count);
    const std::size_t rows = all / WIDTH;
    std::int32_t* const past = values + rows * WIDTH;
    const std::size_t past_count = all - rows * WIDTH;
    const auto group_count = static_cast<std::size_t>(groups);
    // The packet's minima between sweeps, level by level as exchange_sweep takes them.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-c-arrays): a plain array, as the vectors want
    std::int32_t packet_values[LEVELS * WIDTH];
    std::int32_t* const packet = &packet_values[0];
    for (std::size_t i = 0; i < LEVELS * WIDTH; ++i) packet[i] = IDLE_STAGE;
    const std::int32_t idle = IDLE_STAGE;
    // Group g enters before sweep g, is in lane WIDTH - 1 - c for sweep g + c, and leaves after
    // sweep g + WIDTH - 1, before the packet moves on again.
    for (std::size_t sweep = 0; sweep < group_count + WIDTH; ++sweep) {
      if (sweep >= WIDTH) {
        std::int32_t* const leaving = stages + (sweep - WIDTH) * LEVELS;
        for (std::size_t level = 0; level < LEVELS; ++level) leaving[level] = packet[level * WIDTH];
        for (std::size_t j = 0; j < past_count; ++j) {
          for (std::size_t level = 0; level < LEVELS; ++level)
            order_values(leaving[level], past[j]);
        }
      }
      const std::int32_t* const entering = sweep < group_count ? stages + sweep * LEVELS : nullptr;
#pragma GCC unroll 32
      for (std::size_t level = 0; level < LEVELS; ++level) {
        const auto lanes = Lanes::load(packet + level * WIDTH);
        const auto top = Lanes::load_first(entering != nullptr ? entering + level : &idle);
        Lanes::store(packet + level * WIDTH, Lanes::shift_in(top, lanes));
      }
      if (sweep + 1 < group_count + WIDTH)
        exchange_sweep<Lanes, LEVELS>::run(values, values, rows, packet);
    }
  }
};

}  // namespace intsort::detail
