/*
 * Moves a thread limit down by halving or to the processors at hand, and up one thread at a time.
 * Each grid needs start_grid first: weigh measures from the window it opens, end_grid from its
 * start time. Both lower the limit through lower_to, which also restarts the wait in limit_at.
 */
#include "sequences/exchange/team_weigher.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace intsort::detail {

std::int32_t members_to_keep(std::int32_t members, double work, double used) {
  // With 5 members and 0.4 seconds used, work below 0.2 leaves 5 / 2 = 2.
  if (used > 0.0 && work < LEAST_EFFICIENCY * used) return std::max(1, members / 2);
  return members;
}

std::int32_t team_weigher::limit_at(clock::time_point now) {
  // However long the gap since the last call, one call adds one thread.
  if (limit_ < threads_ && now - limited_at_ >= TRY_MORE_AFTER) {
    ++limit_;
    limited_at_ = now;
  }
  return limit_;
}

void team_weigher::start_grid(std::int32_t members, std::int64_t exchanges_a_piece,
                              clock::time_point now) {
  grid_started_ = now;
  window_from_ = now;
  window_exchanges_ = 0;
  window_cpu_seconds_ = 0.0;
  enough_exchanges_ = exchanges_a_piece * WEIGH_PIECES_A_MEMBER * members;
}

std::int32_t team_weigher::weigh(const grid_tally& tally, std::int32_t wanted,
                                 std::int32_t processors, clock::time_point now) {
  std::int32_t members = std::min(wanted, processors);
  const auto window = now - window_from_;
  if ((window >= WEIGH_OVER && tally.exchanges - window_exchanges_ >= enough_exchanges_) ||
      window >= 4 * WEIGH_OVER) {
    const double used = tally.cpu_seconds - window_cpu_seconds_;
    const double work =
        static_cast<double>(tally.exchanges - window_exchanges_) * tally.seconds_an_exchange;
    // Halves the count already capped: 8 wanted on 6 processors become 3.
    members = members_to_keep(members, work, used);
    window_from_ = now;
    window_exchanges_ = tally.exchanges;
    window_cpu_seconds_ = tally.cpu_seconds;
  }
  if (members != wanted) lower_to(members, now);
  return members;
}

void team_weigher::end_grid(const grid_outcome& outcome, clock::time_point now) {
  const double seconds = std::chrono::duration<double>(now - grid_started_).count();
  if (outcome.fastest <= 0.0 || seconds <= 0.0) return;
  // Work of 1.8 seconds at the fastest pace, done in 0.4 with worth 1, gives 4.5: enough for 5
  // members to grow (4), not for 6 (4.8).
  const double speedup =
      static_cast<double>(outcome.exchanges) * outcome.fastest * outcome.worth / seconds;
  if (speedup < 1.0) {
    lower_to(std::max(1, outcome.members / 2), now);
  } else if (speedup >= GROW_FROM * outcome.members && outcome.members_wanted == outcome.members &&
             outcome.members == limit_) {
    limit_ = std::min(outcome.members + 1, threads_);
  }
}

void team_weigher::lower_to(std::int32_t members, clock::time_point now) {
  // The minimum keeps a count above the current limit from raising it.
  limit_ = std::min(limit_, members);
  limited_at_ = now;
}

}  // namespace intsort::detail
