#pragma once

// Internal to the exchange sort: one block of passes over the values split into one stretch a
// vector lane, run by one thread or by several in a ring.
#include <cstddef>
#include <cstdint>

#include "sequences/exchange/kernels.hpp"
#include "util/turn_counter.hpp"

namespace intsort::detail {

// Pass i carries a running minimum across the elements after i (see exchange_wave). Here a group
// of `levels` consecutive passes keeps its running minima in one lane of `levels` vectors, and
// the values still to sort are split into `width` equal stretches, held interleaved in a scratch
// block so that element t of every stretch loads as one vector. A group goes over stretch 0 in
// lane 0, then over stretch 1 in lane 1, and so on; the groups' minima travel together as a
// packet of stages, one group a lane, and move one lane on each time the packet has swept all
// the rows (exchange_sweep).
//
// Several threads share a block by rows: member m sweeps its own rows of every packet and hands it
// on to member m + 1, so that only the packets travel from core to core and each member's rows
// stay in its own cache. `ring` packets
// are under way at once; the last member moves the groups of packet q one lane on, and the first
// member takes them up again as packet q + ring, with a new group in lane 0. So lane c of packet
// q holds group q - c * ring, member 0 can run up to `ring - members` packets ahead of the
// slowest, and the groups take (width - 1) * ring packets to fill and empty the lanes.
//
// Stretch c meets the groups in pass order and each group meets the stretches in element order,
// then the few values past the last whole stretch, so every comparison is one the plain loop
// makes, between the same two values, after the comparisons it depends on; the number of members
// changes only who makes it. A group starts with empty stages (the greatest value): the first
// value it meets becomes its minimum and leaves the greatest value behind, which no later stage
// changes, as in the plain loop, where the place of pass i's element holds the pass's minimum
// only at the end. The places that a block's passes make final hold the greatest value in the
// scratch block until the block ends, so they pass every later group unchanged; a block
// therefore serves at most a stretch's length of passes, after which stretch 0 would be idle, and
// the next block splits the values that are left anew.
struct stretch_block {
  const path_kernels* kernels;
  std::int32_t* values;
  std::int32_t count;
  std::int32_t passes;    // 0 < passes <= count / width
  std::int32_t* scratch;  // count values, aligned for any vector
  std::int32_t members;   // at most the stretch's rows
  std::int32_t ring;      // at least `members`
  std::int32_t* packets;  // `ring` packets of levels * width stages, packet_stride apart
  std::size_t packet_stride;
  turn_counter* turns;  // per member, the packets it has handed on; all 0 at the start
  // Member m's rows are [row_ends[m - 1], row_ends[m]), from 0 to the stretch's length: a member
  // on a slower core takes fewer, so that the others wait less for it.
  const std::size_t* row_ends;
  // Per member, the time it waited for its turns once under way, written when it is done.
  double* waited_seconds;
};

// The values a packet of stages takes for `kernels`, rounded up to whole cache lines.
[[nodiscard]] std::size_t packet_stride(const path_kernels& kernels);

// Member `member`'s part of the block: its rows of every packet, in turn with the others.
void run_stretch_block_member(const stretch_block& block, std::int32_t member);

// The split and join kernels of a set of WIDTH lanes. Element t of stretch `lane` goes to
// scratch[t * WIDTH + lane]; step by step, so that the writes go in order and the reads in WIDTH
// ordered streams, three times as fast as lane by lane.
template <std::size_t WIDTH>
void split_rows(const std::int32_t* values, std::size_t stretch, std::int32_t* scratch,
                std::size_t first_row, std::size_t end_row) {
  for (std::size_t t = first_row; t < end_row; ++t) {
    for (std::size_t lane = 0; lane < WIDTH; ++lane)
      scratch[t * WIDTH + lane] = values[lane * stretch + t];
  }
}

// The places of the first `passes` rows of stretch 0 hold the groups' minima already.
template <std::size_t WIDTH>
void join_rows(const std::int32_t* scratch, std::size_t stretch, std::size_t first_row,
               std::size_t end_row, std::size_t passes, std::int32_t* values) {
  for (std::size_t t = first_row; t < end_row; ++t) {
    for (std::size_t lane = t < passes ? 1 : 0; lane < WIDTH; ++lane)
      values[lane * stretch + t] = scratch[t * WIDTH + lane];
  }
}

}  // namespace intsort::detail
