#pragma once

// Internal to the exchange sort: one block of passes over the values split into one stretch a
// vector lane, run by one thread or shared by several.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/member_activity.hpp"
#include "sequences/exchange/range_ledger.hpp"

namespace intsort::detail {

// What one member did in a block.
struct member_report {
  // The time it waited for its own range's turns once under way, and the time it ran pieces.
  double waited_seconds;
  double busy_seconds;
  // The rows it swept, one for each row of each piece it ran.
  std::int64_t rows_swept;
  // Whether it left the block early, having lost its processor for long.
  bool left;
};

// Someone who follows a long block: `report` is called on the calling thread while the block runs,
// with the share of the block's pieces done, at most once every `every`.
struct progress_follower {
  std::function<void(double share)> report;
  std::chrono::steady_clock::duration every;
};

// Pass i carries a running minimum across the elements after i (see exchange_wave). Here a group
// of `levels` consecutive passes keeps its running minima in one lane of `levels` vectors, and
// the values still to sort are split into `width` equal stretches, held interleaved in a scratch
// block so that element t of every stretch loads as one vector. A group goes over stretch 0 in
// lane 0, then over stretch 1 in lane 1, and so on; the groups' minima travel together as a
// packet of stages, one group a lane, and move one lane on each time the packet has swept all
// the rows (exchange_sweep).
//
// The rows are cut into ranges, one a member, and a piece is one range swept for one packet. A
// packet goes over the ranges in order, and a range meets the packets in order; `ring` packets
// are under way at once, and the group leaving the last lane of packet q makes room for a new
// one in lane 0 of packet q + ring. So lane c of packet q holds group q - c * ring, and piece
// (q, r) waits for pieces (q - 1, r) and (q, r - 1), and piece (q, 0) for (q - ring, last). Each
// range's ledger says how far it is and who runs its next piece.
//
// Any member may run any piece whose turn has come, claiming it on the range's ledger; a member
// runs its own range's pieces, and another's only when it has waited a while for a piece whose
// owner has not started it, or has run it far longer than a piece takes. So the rows stay in one
// member's cache while every member runs, and the block goes on when one loses its processor,
// between pieces or in one, as happens on a processor shared with other work: with `copies` > 1
// a second member runs a stalled piece into a copy of the rows of its own, and the first to
// finish publishes it (range_ledger.hpp). A member sweeps the stages of a packet in a copy of its
// own and publishes them with the piece.
//
// Stretch c meets the groups in pass order and each group meets the stretches in element order,
// then the few values past the last whole stretch, so every comparison is one the plain loop
// makes, between the same two values, after the comparisons it depends on; who runs a piece
// changes nothing. A group starts with empty stages (the greatest value): the first value it
// meets becomes its minimum and leaves the greatest value behind, which no later stage changes,
// as in the plain loop, where the place of pass i's element holds the pass's minimum only at the
// end. The places that a block's passes make final hold the greatest value in the scratch buffer
// until the block ends, so they pass every later group unchanged; a block therefore serves at
// most a stretch's length of passes, after which stretch 0 would be idle, and the next block
// splits the values that are left anew.
struct stretch_block {
  const path_kernels* kernels;
  std::int32_t* values;
  std::int32_t count;
  std::int32_t passes;  // 0 < passes <= count / width
  // `copies` copies of the rows, count values each, `copy_stride` apart and aligned for any
  // vector: 1, where the pieces run in place and only one member may run each, or
  // range_ledger::COPIES.
  std::int32_t* scratch;
  int copies;
  std::size_t copy_stride;
  std::int32_t members;   // at most the stretch's rows; member m owns range m
  std::int32_t ring;      // at least `members`
  std::int32_t* packets;  // `ring` packets of levels * width stages, packet_stride apart
  std::size_t packet_stride;
  std::int32_t* member_stages;  // per member, a packet's stages, packet_stride apart
  range_ledger* ledgers;        // per range; all started over
  // How long a piece takes a row, as a member measured it in the block before; 0 if unknown.
  double seconds_a_row;
  // Range r's rows are [row_ends[r - 1], row_ends[r]), from 0 to the stretch's length: a member
  // on a slower core takes fewer, so that the others wait less for it.
  const std::size_t* row_ends;
  member_report* reports;             // per member, written when it is done
  member_activity* activities;        // per member, as it goes
  const progress_follower* progress;  // null where nobody follows
};

// For tests: called by a member as it starts a piece it has claimed, so that a test can hold the
// member up as another program taking its processor would. Null in the program.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): set only while no block runs
inline void (*piece_claimed_hook)(std::int32_t member, std::int32_t packet,
                                  std::int32_t range) = nullptr;

// The values a packet of stages takes for `kernels`, rounded up to whole cache lines.
[[nodiscard]] std::size_t packet_stride(const path_kernels& kernels);

// The packets that a block of `passes` passes takes with `kernels` and `ring` packets under way:
// its groups, and the packets that fill and empty the lanes.
[[nodiscard]] std::int32_t block_packets(const path_kernels& kernels, std::int32_t passes,
                                         std::int32_t ring);

// Member `member`'s part of the block: its range's pieces, and others' that it finds waiting.
void run_stretch_block_member(const stretch_block& block, std::int32_t member);

// A value of the block that a member which lost a piece may still read while another member
// writes it (a member splits the rows of its first piece from the values, and the block's last
// pieces write them back): relaxed atomic accesses, which cost what plain ones do.
inline std::int32_t load_value(const std::int32_t& value) {
  // The load writes nothing; std::atomic_ref takes no const type before C++26.
  return std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(value))  // NOLINT
      .load(std::memory_order_relaxed);
}
inline void store_value(std::int32_t& value, std::int32_t to) {
  std::atomic_ref<std::int32_t>(value).store(to, std::memory_order_relaxed);
}

// The split and join kernels of a set of WIDTH lanes. Element t of stretch `lane` goes to
// scratch[t * WIDTH + lane]; step by step, so that the writes go in order and the reads in WIDTH
// ordered streams, three times as fast as lane by lane.
template <std::size_t WIDTH>
void split_rows(const std::int32_t* values, std::size_t stretch, std::int32_t* scratch,
                std::size_t first_row, std::size_t end_row) {
  for (std::size_t t = first_row; t < end_row; ++t) {
    for (std::size_t lane = 0; lane < WIDTH; ++lane)
      scratch[t * WIDTH + lane] = load_value(values[lane * stretch + t]);
  }
}

// The places of the first `passes` rows of stretch 0 hold the groups' minima already.
template <std::size_t WIDTH>
void join_rows(const std::int32_t* scratch, std::size_t stretch, std::size_t first_row,
               std::size_t end_row, std::size_t passes, std::int32_t* values) {
  for (std::size_t t = first_row; t < end_row; ++t) {
    for (std::size_t lane = t < passes ? 1 : 0; lane < WIDTH; ++lane)
      store_value(values[lane * stretch + t], scratch[t * WIDTH + lane]);
  }
}

}  // namespace intsort::detail
