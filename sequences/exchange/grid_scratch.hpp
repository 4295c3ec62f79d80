#pragma once

// Internal to the exchange sort: the scratch that one sort's grids run in, kept from one block to
// the next and grown as a block needs.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sequences/exchange/grid_shape.hpp"
#include "sequences/exchange/member_activity.hpp"
#include "sequences/exchange/piece_grid.hpp"
#include "sequences/exchange/range_ledger.hpp"
#include "sequences/exchange/scratch.hpp"

namespace intsort::detail {

class grid_scratch {
 public:
  // Room for a grid of `shape` that `members` share, its ledgers started over and its count of
  // published work at 0, in `room`: range_ledger::COPIES copies of the values for a team, so that
  // a member can run a piece whose runner has stalled, and where they cannot be had one, each
  // piece by one member; that one is the values themselves where the kind `lays_out_values` not.
  // False where the room cannot be had (no copy for a kind that lays its values out, or no slots).
  // Allocates where the room held is too small for the grid.
  [[nodiscard]] bool make_room(const grid_shape& shape, std::int32_t members, bool lays_out_values,
                               grid_room& room);

  // The grid's ledgers and activities, for a report of a grid that has stopped moving: as the
  // last make_room left them, for as many ranges and members as it was asked for.
  [[nodiscard]] const range_ledger& ledger(std::int32_t range) const {
    return ledgers_[static_cast<std::size_t>(range)];
  }
  [[nodiscard]] const member_activity& activity(std::int32_t member) const {
    return activities_[static_cast<std::size_t>(member)];
  }

 private:
  // The copies of the values a grid gets: up to range_ledger::COPIES, 1 where only one can be
  // had, and 0 where not even that; `in_values` where the one is the values themselves.
  int make_copies(const grid_shape& shape, std::int32_t members, bool lays_out_values,
                  bool& in_values);

  scratch_buffer copies_;
  std::size_t copies_values_ = 0;
  scratch_buffer slots_;
  std::size_t slots_values_ = 0;
  scratch_buffer member_stages_;
  std::size_t member_stages_values_ = 0;
  std::vector<range_ledger> ledgers_;
  std::unique_ptr<member_activity[]> activities_;  // NOLINT(cppcoreguidelines-avoid-c-arrays)
  std::vector<member_report> reports_;
  std::atomic<std::int64_t> published_{0};
};

}  // namespace intsort::detail
