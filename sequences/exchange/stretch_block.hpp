#pragma once

// Internal to the exchange sort: one block of passes over the values split into one stretch a
// vector lane, on one thread.
#include <cstddef>
#include <cstdint>

#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/progress_follower.hpp"

namespace intsort::detail {

// Pass i carries a running minimum across the elements after i (see exchange_wave). Here a group
// of `levels` consecutive passes keeps its running minima in one lane of `levels` vectors, and
// the values still to sort are split into `width` equal stretches, held interleaved in a scratch
// block so that element t of every stretch loads as one vector. A group goes over stretch 0 in
// lane 0, then over stretch 1 in lane 1, and so on; the groups' minima travel together as a
// packet of stages, one group a lane, and move one lane on each time the packet has swept all
// the rows (exchange_sweep). So lane c of packet q holds group q - c.
//
// Stretch c meets the groups in pass order and each group meets the stretches in element order,
// then the few values past the last whole stretch, so every comparison is one the plain loop
// makes, between the same two values, after the comparisons it depends on. A group starts with
// empty stages (the greatest value): the first value it meets becomes its minimum and leaves the
// greatest value behind, which no later stage changes, as in the plain loop, where the place of
// pass i's element holds the pass's minimum only at the end. The places that a block's passes
// make final hold the greatest value in the scratch buffer until the block ends, so they pass
// every later group unchanged; a block therefore serves at most a stretch's length of passes,
// after which stretch 0 would be idle, and the next block splits the values that are left anew.
struct stretch_block {
  const path_kernels* kernels;
  std::int32_t* values;
  std::int32_t count;
  std::int32_t passes;                // 0 < passes <= count / width
  std::int32_t* scratch;              // count values, aligned for any vector
  std::int32_t* stages;               // a packet's: levels * width values
  const progress_follower* progress;  // null where nobody follows
};

// The packets that a block of `passes` passes takes with `kernels`: its groups, and the packets
// that fill and empty the lanes.
[[nodiscard]] std::int32_t block_packets(const path_kernels& kernels, std::int32_t passes);

void run_stretch_block(const stretch_block& block);

// The split and join kernels of a set of WIDTH lanes. Element t of stretch `lane` goes to
// scratch[t * WIDTH + lane]; step by step, so that the writes go in order and the reads in WIDTH
// ordered streams, three times as fast as lane by lane.
template <std::size_t WIDTH>
void split_rows(const std::int32_t* values, std::size_t stretch, std::int32_t* scratch) {
  for (std::size_t t = 0; t < stretch; ++t) {
    for (std::size_t lane = 0; lane < WIDTH; ++lane)
      scratch[t * WIDTH + lane] = values[lane * stretch + t];
  }
}

// The places of the first `passes` rows of stretch 0 hold the groups' minima already.
template <std::size_t WIDTH>
void join_rows(const std::int32_t* scratch, std::size_t stretch, std::size_t passes,
               std::int32_t* values) {
  for (std::size_t t = 0; t < stretch; ++t) {
    for (std::size_t lane = t < passes ? 1 : 0; lane < WIDTH; ++lane)
      values[lane * stretch + t] = scratch[t * WIDTH + lane];
  }
}

}  // namespace intsort::detail
