#pragma once

// Internal to the exchange sort: a block of passes cut into pieces, which one thread runs or a
// team of threads shares.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/member_activity.hpp"
#include "sequences/exchange/progress_follower.hpp"
#include "sequences/exchange/range_ledger.hpp"

namespace intsort::detail {

// What a grid's pieces run: gos of the wave over the values as they lie (wave.hpp), or gos of
// groups of a block of stretches over ranges laid out as stretches (block_piece.hpp).
enum class piece_kind : std::int8_t { wave, stretches };

// What one member did in a grid.
struct member_report {
  double busy_seconds;     // running pieces
  std::int64_t exchanges;  // the compare-exchanges of the pieces it ran
  // The seconds a compare-exchange took in its fastest piece, 0 before one: near what its code
  // gives on a processor of its own, since other work on the processor only makes a piece slower.
  double fastest;
};

// Someone who weighs the team while a grid runs: `members` is called on the calling thread, at
// most once every `every`, with the compare-exchanges of the pieces done so far and the seconds
// a compare-exchange took in the calling thread's fastest piece, and gives back how many members
// should go on; the others leave once they are between pieces.
struct team_follower {
  std::function<std::int32_t(std::int64_t exchanges, double seconds_an_exchange)> members;
  std::chrono::steady_clock::duration every;
};

// The block's passes run in gos of `go_passes` consecutive passes (the last go may have fewer),
// each go one sweep over the values from its first pass on, and the values are cut into `ranges`
// ranges: a piece is one range's values run through one go's stages. Piece (go g, range r)
// waits for (g, r - 1), whose stages it goes on with, and for (g - 1, r), which left its values.
// Each value still meets every stage of a go in the order of the values, after the same
// comparisons as in one sweep; who runs a piece changes nothing. A range whose values all lie
// before a go's first pass has an empty piece of it.
//
// Any member runs any piece whose turn has come, claiming it on its range's ledger, so the team
// keeps working while one member's processor is taken by other work: only the pieces that wait
// for the one it holds wait with it, and the others go on, up to `ring` gos ahead of the last
// range. A member looks first at the range of its last piece, whose values its cache holds. With
// `copies` > 1 a piece reads its range's values from one copy and writes them into another, and a
// member that finds no piece to run runs again one that has run far longer than a piece takes,
// into a copy of its own; the first to finish publishes it (range_ledger.hpp).
struct piece_grid {
  const path_kernels* kernels{};
  piece_kind kind{};
  std::int32_t* values{};  // the block's, from its first pass on: values[0, count)
  std::int32_t count{};
  std::int32_t passes{};     // 0 < passes < count
  std::int32_t go_passes{};  // for stretches, a whole number of groups
  std::int32_t members{};    // the team's members, who run the grid
  std::int32_t ranges{};
  std::int64_t exchanges{};  // of all its pieces: exchanges_of, made once the grid is shaped
  // `copies` copies of values[0, count), copy_stride apart and aligned for any vector, in the
  // layout of the kind's pieces (lay_out), which hold the values while the grid runs; a wave with
  // one copy runs in `values` itself.
  std::int32_t* copies_of_values{};
  int copies{};
  std::size_t copy_stride{};
  std::int32_t ring{};            // gos whose stages are kept at once, in `slots`
  std::int32_t* slots{};          // per go under way, its stages, slot_stride apart
  std::int32_t* member_stages{};  // per member, a go's stages, slot_stride apart
  std::size_t slot_stride{};
  range_ledger* ledgers{};  // per range; all started over
  member_report* reports{};
  member_activity* activities{};
  std::atomic<std::int32_t>* members_wanted{};  // members from this on leave between pieces
  const progress_follower* progress{};          // null where nobody follows
  const team_follower* follower{};              // null where nobody weighs the team
};

// For tests: called by a member as it starts a piece it has claimed, so that a test can hold the
// member up as another program taking its processor would. Null in the program.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): set only while no grid runs
inline void (*piece_claimed_hook)(std::int32_t member, std::int32_t go,
                                  std::int32_t range) = nullptr;

// The most ranges of a grid that `members` threads share: enough that a member always finds a
// piece whose turn has come while the others run theirs, and that a member on a slower core, or
// one that loses its processor for a while, holds up few of them.
constexpr std::int32_t ranges_for(std::int32_t members) { return 4 * members; }
// The gos of a grid of `ranges` ranges under way at once: how far the first ranges may run ahead
// of one held up.
constexpr std::int32_t ring_for(std::int32_t ranges) { return 4 * ranges; }

// The gos of the grid's passes.
[[nodiscard]] std::int32_t gos_of(const piece_grid& grid);
// The values that a go's stages take, rounded up to whole cache lines.
[[nodiscard]] std::size_t slot_stride(std::int32_t go_passes);
// The first value of range `range`, and with `ranges` the end of the last: a whole number of
// range_unit values from the first.
[[nodiscard]] std::int32_t range_start(const piece_grid& grid, std::int32_t range);
// What ranges of `kind` start at multiples of: for stretches whole rows, and whole cache lines
// of the values, since two members that run neighbouring ranges would otherwise write the line
// they share at every sweep; one value for the wave, which goes over its values once a piece.
[[nodiscard]] std::int32_t range_unit(piece_kind kind, const path_kernels& kernels);
// The compare-exchanges of all the grid's pieces.
[[nodiscard]] std::int64_t exchanges_of(const piece_grid& grid);
// Whether the grid's pieces run in `values` itself, which needs no copy of them.
[[nodiscard]] bool runs_in_place(const piece_grid& grid);

// Copies the values into copy 0 in the layout of the kind's pieces, before the grid runs; and
// after it, back from each range's copy, but for the places of the passes run, which hold their
// minima already. Nothing where the grid runs in place.
void lay_out(const piece_grid& grid);
void lay_back(const piece_grid& grid);

// Member `member`'s part of the grid: pieces, until every go is done or the member is no longer
// wanted.
void run_grid_member(const piece_grid& grid, std::int32_t member);

}  // namespace intsort::detail
