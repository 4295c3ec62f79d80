#pragma once

// Internal to the exchange sort: one piece of stretches, the part of the stretches that needs
// a set's vectors. Like exchange_wave, instantiated in each set's source with lane operations of
// its own, and using no library template.
#include <cstddef>
#include <cstdint>

#include "sequences/exchange/kernels.hpp"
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
  // NOLINTNEXTLINE(readability-non-const-parameter): run_pieces writes through both
  static void run_piece(std::int32_t* values, std::int32_t count, std::int32_t* stages,
                        std::int32_t groups) {
    const stretch_run piece{values, count, stages};
    run_pieces<1>(&piece, groups);
  }

  // Runs PIECES pieces as run_piece does, each over a range of its own through `groups` groups of
  // its own go, side by side: every sweep of one piece goes row by row beside the others', over the
  // rows that all of them have, and then over the rest of each. No piece reads or writes anything
  // of another's, so each makes the comparisons it makes alone, in the same order.
  template <std::size_t PIECES>
  static void run_pieces(const stretch_run* pieces, std::int32_t groups) {
    const auto group_count = static_cast<std::size_t>(groups);
    // NOLINTBEGIN(cppcoreguidelines-avoid-c-arrays): plain arrays, as the vectors want
    // Each packet's minima between sweeps, level by level as exchange_sweep takes them.
    std::int32_t packet_values[PIECES][LEVELS * WIDTH];
    std::int32_t* packets[PIECES];
    std::int32_t* rows_of[PIECES];
    std::int32_t* tails[PIECES];
    std::size_t rows[PIECES];
    // NOLINTEND(cppcoreguidelines-avoid-c-arrays)
    std::size_t common_rows = 0;
    for (std::size_t p = 0; p < PIECES; ++p) {
      rows[p] = static_cast<std::size_t>(pieces[p].count) / WIDTH;
      common_rows = p == 0 || rows[p] < common_rows ? rows[p] : common_rows;
      rows_of[p] = pieces[p].values;
      packets[p] = &packet_values[p][0];
      for (std::size_t i = 0; i < LEVELS * WIDTH; ++i) packets[p][i] = IDLE_STAGE;
    }
    for (std::size_t p = 0; p < PIECES; ++p) tails[p] = pieces[p].values + common_rows * WIDTH;
    // Group g enters before sweep g, is in lane WIDTH - 1 - c for sweep g + c, and leaves after
    // sweep g + WIDTH - 1, before the packet moves on again.
    for (std::size_t sweep = 0; sweep < group_count + WIDTH; ++sweep) {
      for (std::size_t p = 0; p < PIECES; ++p)
        move_packet(pieces[p], rows[p], packets[p], sweep, group_count);
      if (sweep + 1 == group_count + WIDTH) break;
      exchange_sweep<Lanes, LEVELS, PIECES>::run(&rows_of[0], common_rows, &packets[0]);
      for (std::size_t p = 0; p < PIECES; ++p) {
        if (rows[p] > common_rows)
          exchange_sweep<Lanes, LEVELS>::run(&tails[p], rows[p] - common_rows, &packets[p]);
      }
    }
  }

 private:
  // Before sweep `sweep` of a piece of `rows` rows: the group leaving its packet's bottom lane
  // takes its minima back into the piece's stages and goes over the values past the stretches,
  // and the packet moves one lane down, the next group, or an idle one, entering the top lane.
  static void move_packet(const stretch_run& piece, std::size_t rows, std::int32_t* packet,
                          std::size_t sweep, std::size_t group_count) {
    if (sweep >= WIDTH) {
      std::int32_t* const leaving = piece.stages + (sweep - WIDTH) * LEVELS;
      std::int32_t* const past = piece.values + rows * WIDTH;
      const std::size_t past_count = static_cast<std::size_t>(piece.count) - rows * WIDTH;
      for (std::size_t level = 0; level < LEVELS; ++level) leaving[level] = packet[level * WIDTH];
      for (std::size_t j = 0; j < past_count; ++j) {
        for (std::size_t level = 0; level < LEVELS; ++level) order_values(leaving[level], past[j]);
      }
    }
    const std::int32_t idle = IDLE_STAGE;
    const std::int32_t* const entering =
        sweep < group_count ? piece.stages + sweep * LEVELS : nullptr;
#pragma GCC unroll 32
    for (std::size_t level = 0; level < LEVELS; ++level) {
      const auto lanes = Lanes::load(packet + level * WIDTH);
      const auto top = Lanes::load_first(entering != nullptr ? entering + level : &idle);
      Lanes::store(packet + level * WIDTH, Lanes::shift_in(top, lanes));
    }
  }
};

}  // namespace intsort::detail
