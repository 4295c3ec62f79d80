#pragma once

// Internal to the exchange sort: the wave's gos shared by a team of threads.
#include <cstddef>
#include <cstdint>

#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/member_activity.hpp"
#include "sequences/exchange/progress_follower.hpp"
#include "sequences/exchange/range_ledger.hpp"

namespace intsort::detail {

// What one member did in a shared wave.
struct member_report {
  double busy_seconds;  // running pieces
  std::int64_t steps;   // values it ran through a go's stages, one a value a piece
};

// The wave runs its passes in gos of kernels->wave_passes consecutive passes, each go one sweep
// over the values from its first pass on (exchange_wave). Here the values are cut into `ranges`
// equal ranges, and a piece is one range's values run through one go's stages (wave_piece):
// piece (go g, range r) waits for (g, r - 1), whose stages it goes on with, and for (g - 1, r),
// which left its values. Each value still meets every stage of a go in the order of the values,
// after the same comparisons as in one sweep; who runs a piece changes nothing. A range whose
// values all lie before a go's first pass has an empty piece of it.
//
// Any member runs any piece whose turn has come, claiming it on its range's ledger, so the team
// keeps working while one member's processor is taken by other work: only the pieces that wait
// for the one it holds wait with it, and the others go on, up to `ring` gos ahead of the last
// range. A member looks first at the range of its last piece, whose values its cache holds. With
// `copies` > 1 a piece reads its range's values from one copy and writes them into another, and a
// member that finds no piece to run runs again one that has run far longer than a piece takes,
// into a copy of its own; the first to finish publishes it (range_ledger.hpp).
struct shared_wave {
  const path_kernels* kernels;
  std::int32_t* values;
  std::int32_t count;
  std::int32_t passes;   // 0 < passes < count
  std::int32_t members;  // the team's members, who run the wave
  std::int32_t ranges;
  // `copies` copies of values[0, count), copy_stride apart, which hold the values while the wave
  // runs; with one copy, `values` itself.
  std::int32_t* copies_of_values;
  int copies;
  std::size_t copy_stride;
  std::int32_t ring;            // gos whose stages are kept at once, in `slots`
  std::int32_t* slots;          // per go under way, its stages, slot_stride apart
  std::int32_t* member_stages;  // per member, a go's stages, slot_stride apart
  std::size_t slot_stride;
  range_ledger* ledgers;  // per range; all started over
  member_report* reports;
  member_activity* activities;
  const progress_follower* progress;  // null where nobody follows
};

// For tests: called by a member as it starts a piece it has claimed, so that a test can hold the
// member up as another program taking its processor would. Null in the program.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): set only while no wave runs
inline void (*piece_claimed_hook)(std::int32_t member, std::int32_t go,
                                  std::int32_t range) = nullptr;

// The most ranges of a wave that `members` threads share: enough that a member always finds a
// piece whose turn has come while the others run theirs, and that a member on a slower core, or
// one that loses its processor for a while, holds up few of them.
constexpr std::int32_t ranges_for(std::int32_t members) { return 4 * members; }
// The gos of a wave of `ranges` ranges under way at once: how far the first ranges may run ahead
// of one held up.
constexpr std::int32_t ring_for(std::int32_t ranges) { return 4 * ranges; }

// The gos of `passes` passes.
[[nodiscard]] std::int32_t gos_of(const path_kernels& kernels, std::int32_t passes);
// The values that a go's stages take, rounded up to whole cache lines.
[[nodiscard]] std::size_t slot_stride(const path_kernels& kernels);
// The first value of range `range`, and with `ranges` the end of the last.
[[nodiscard]] std::int32_t range_start(const shared_wave& wave, std::int32_t range);

// Member `member`'s part of the wave: pieces, until every go is done.
void run_shared_wave_member(const shared_wave& wave, std::int32_t member);

}  // namespace intsort::detail
