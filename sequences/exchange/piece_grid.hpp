#pragma once

// Internal to the exchange sort: a block of passes cut into pieces, which one thread runs or a
// team of threads shares.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "sequences/exchange/grid_shape.hpp"
#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/member_activity.hpp"
#include "sequences/exchange/range_ledger.hpp"

namespace intsort::detail {

// What one member did in a grid.
struct member_report {
  double seconds;           // in the grid, from its first look for a piece to its leaving
  double busy_seconds;      // running pieces
  double sleeping_seconds;  // asleep on a range, waiting for a piece
  std::int64_t pieces;      // that it ran, published or not
  std::int64_t dropped;     // that it ran and dropped, another runner having published first
  std::int64_t exchanges;   // the compare-exchanges of the pieces it ran
  // The seconds a compare-exchange took in its fastest piece, 0 before one: near what its code
  // gives on a processor of its own, since other work on the processor only makes a piece slower.
  double fastest;
};

// The scratch a grid runs in (grid_scratch.hpp).
struct grid_room {
  // `copies` copies of the block's values, copy_stride apart and aligned for any vector, laid out
  // as the kind's pieces want; they hold the values while the grid runs. Null where the grid runs
  // in the values themselves: one copy of a kind that needs no layout.
  std::int32_t* copies_of_values{};
  int copies{};
  std::size_t copy_stride{};
  std::int32_t ring{};            // gos whose stages are kept at once, in `slots`
  std::int32_t* slots{};          // per go under way, its stages, slot_stride apart
  std::int32_t* member_stages{};  // per member, a go's stages, slot_stride apart
  std::size_t slot_stride{};
  range_ledger* ledgers{};                 // per range; all started over
  member_report* reports{};                // per member
  member_activity* activities{};           // per member
  std::atomic<std::int64_t>* published{};  // the compare-exchanges of the pieces published, from 0
};

// Called by the calling thread between its pieces, with the time and the seconds a
// compare-exchange took in its fastest piece (0 before one): for whoever follows the grid's
// progress and weighs the team.
using between_pieces =
    std::function<void(std::chrono::steady_clock::time_point now, double seconds_an_exchange)>;

// A block's grid of pieces (grid_shape.hpp) as its members run it. Piece (go g, range r) waits
// for (g, r - 1), whose stages it goes on with, and for (g - 1, r), which left its values. Each
// value still meets every stage of a go in the order of the values, after the same comparisons as
// in one sweep; who runs a piece changes nothing.
//
// Any member runs any piece whose turn has come, claiming it on its range's ledger, so the team
// keeps working while one member's processor is taken by other work: only the pieces that wait
// for the one it holds wait with it, and the others go on, up to `ring` gos ahead of the last
// range. A member looks first at its home range, that of its last piece, whose values its cache
// holds. With `copies` > 1 a piece reads its range's values from one copy and writes them into
// another, and a member that finds no piece to run runs again one that has run far longer than a
// piece takes, into a copy of its own; the first to finish publishes it (range_ledger.hpp).
struct piece_grid {
  const path_kernels* kernels{};
  grid_shape shape;
  std::int32_t* values{};  // the block's, from its first pass on: values[0, shape.count)
  std::int32_t members{};  // the members who run the grid, the calling thread member 0
  grid_room room{};
  std::atomic<std::int32_t>* members_wanted{};  // members from this on leave between pieces
  const between_pieces* watch{};                // null where nobody watches
};

// For tests: called by a member as it starts a piece it has claimed, so that a test can hold the
// member up as another program taking its processor would. Null in the program.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): set only while no grid runs
inline void (*piece_claimed_hook)(std::int32_t member, std::int32_t go,
                                  std::int32_t range) = nullptr;

// The gos of a grid of `ranges` ranges under way at once: how far the first ranges may run ahead
// of one held up.
constexpr std::int32_t ring_for(std::int32_t ranges) { return 4 * ranges; }

// The values that a go's stages take, rounded up to whole cache lines.
[[nodiscard]] std::size_t slot_stride(std::int32_t go_passes);

// Copies the values into copy 0 in the layout of Kind's pieces, before the grid runs; and after
// it, back from each range's copy, but for the places of the passes run, which hold their minima
// already. Nothing where the grid runs in the values themselves.
template <class Kind>
void lay_out(const piece_grid& grid);
template <class Kind>
void lay_back(const piece_grid& grid);

// Member `member`'s part of a grid of Kind's pieces: pieces, until every go is done or the member
// is no longer wanted.
template <class Kind>
void run_grid_member(const piece_grid& grid, std::int32_t member);

}  // namespace intsort::detail
