#include "sequences/exchange/piece_grid.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "sequences/exchange/stages.hpp"
#include "util/threads/thread_clock.hpp"
#include "util/threads/turn_counter.hpp"

namespace intsort::detail {
namespace {

constexpr std::size_t CACHE_LINE_VALUES = 64 / sizeof(std::int32_t);
using clock_type = std::chrono::steady_clock;

// A member that finds no piece to run looks again at once for this long, then sleeps on a range
// for up to NAP at a time, leaving its processor to the work that holds it up.
constexpr clock_type::duration SPIN_TIME = std::chrono::microseconds(50);
constexpr std::chrono::microseconds NAP{100};
// A piece that has run BACKUP_AFTER_PIECES times as long as a piece of its size takes, and
// BACKUP_MARGIN more, has most likely lost its member's processor to other work: another program
// on the same processor takes it for a time slice of milliseconds. A member that has not timed a
// piece of its own goes by the pace of the fastest member that has, and before any has, waits
// BACKUP_UNTIMED: longer than the grid's first pieces take, which may take milliseconds each.
constexpr double BACKUP_AFTER_PIECES = 4.0;
constexpr clock_type::duration BACKUP_MARGIN = std::chrono::microseconds(100);
constexpr clock_type::duration BACKUP_UNTIMED = std::chrono::milliseconds(50);
// A member tells the processor time it has used this often at most: some microseconds a look.
constexpr clock_type::duration CPU_LOOK_EVERY = std::chrono::milliseconds(1);

// A go's stages between a slot, which members hand on, and a member's own: relaxed atomic
// accesses, since a member that loses a piece may still be reading a slot that a later piece's
// runner writes, and drops what it read. They cost what plain accesses do.
void copy_stages(const std::int32_t* from, std::int32_t* into, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // The load writes nothing; std::atomic_ref takes no const type before C++26.
    const std::int32_t value =
        std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(from[i]))  // NOLINT
            .load(std::memory_order_relaxed);
    std::atomic_ref<std::int32_t>(into[i]).store(value, std::memory_order_relaxed);
  }
}

// Values [first, end) of a range that a piece runs; none where first == end.
struct piece_values {
  std::int32_t first;
  std::int32_t end;
};

std::int32_t first_pass(const piece_grid& grid, std::int32_t go) { return go * grid.go_passes; }

// The passes of go `go`: go_passes, but for the last go.
std::int32_t passes_of(const piece_grid& grid, std::int32_t go) {
  return std::min(grid.go_passes, grid.passes - first_pass(grid, go));
}

// The values of range `range` that go `go` runs over: a wave's from the go's first pass on, and
// a range of stretches whole, since its places before the pass hold the greatest value, which
// passes every stage unchanged; none where all lie before the go's first pass.
piece_values values_of(const piece_grid& grid, std::int32_t go, std::int32_t range) {
  const std::int32_t start = range_start(grid, range);
  const std::int32_t end = range_start(grid, range + 1);
  const std::int32_t first = first_pass(grid, go);
  if (grid.kind == piece_kind::wave) {
    const std::int32_t from = std::max(start, first);
    return {from, std::max(end, from)};
  }
  return end > first ? piece_values{start, end} : piece_values{start, start};
}

// The compare-exchanges of piece (go, range).
std::int64_t piece_exchanges(const piece_grid& grid, std::int32_t go, std::int32_t range) {
  const piece_values values = values_of(grid, go, range);
  return static_cast<std::int64_t>(values.end - values.first) * passes_of(grid, go);
}

// One member's run through a grid.
class member_run {
 public:
  member_run(const piece_grid& grid, std::int32_t member)
      : grid_(grid),
        member_(member),
        gos_(gos_of(grid)),
        home_(member * grid.ranges / grid.members),
        stages_(grid.member_stages + static_cast<std::size_t>(member) * grid.slot_stride),
        activity_(grid.activities[member]),
        cpu_start_(grid.follower != nullptr ? thread_cpu_seconds() : -1.0) {}

  void run() {
    if (grid_.follower != nullptr) next_weighing_ = clock_type::now() + grid_.follower->every;
    auto idle_since = clock_type::now();
    while (!finished() && wanted()) {
      if (run_ready_piece() || run_stalled_piece()) {
        idle_since = clock_type::now();
        continue;
      }
      const auto now = clock_type::now();
      follow(now);
      if (now - idle_since < SPIN_TIME) {
        spin_pause();
        continue;
      }
      // On the range of its last piece, or where that is through, on the last range, whose
      // last piece ends the grid.
      const std::int32_t range = done(home_) < gos_ ? home_ : grid_.ranges - 1;
      const std::int32_t go = done(range);
      activity_.set(member_activity::doing::sleeping, go, range);
      tell_cpu(now, false);
      ledger(range).sleep_until_done(go, NAP);
    }
    activity_.set(member_activity::doing::nothing, 0, 0);
    tell_cpu(clock_type::now(), true);
    grid_.reports[member_] = report_;
  }

 private:
  [[nodiscard]] range_ledger& ledger(std::int32_t range) const { return grid_.ledgers[range]; }
  [[nodiscard]] std::int32_t done(std::int32_t range) const { return ledger(range).now().done; }
  [[nodiscard]] bool finished() const { return done(grid_.ranges - 1) >= gos_; }
  // The calling thread stays to the end, whoever leaves.
  [[nodiscard]] bool wanted() const {
    return member_ == 0 || member_ < grid_.members_wanted->load(std::memory_order_relaxed);
  }

  // Whether the range's next piece, of go `go`, has what it waits for: the go's stages from the
  // range before, and a slot for them.
  [[nodiscard]] bool inputs_ready(std::int32_t go, std::int32_t range) const {
    if (range > 0 && done(range - 1) <= go) return false;
    return go < grid_.ring || done(grid_.ranges - 1) > go - grid_.ring;
  }

  // Runs a piece whose turn has come, looking from the range of the last one on; whether it did.
  bool run_ready_piece() {
    for (std::int32_t look = 0; look < grid_.ranges; ++look) {
      const std::int32_t range = (home_ + look) % grid_.ranges;
      const range_ledger::standing standing = ledger(range).now();
      if (standing.runners > 0 || standing.publishing || standing.done >= gos_ ||
          !inputs_ready(standing.done, range)) {
        continue;
      }
      if (run_piece(standing.done, range, 0)) {
        home_ = range;
        return true;
      }
    }
    return false;
  }

  // Runs again a piece whose one runner has held it far longer than it should; whether it did.
  bool run_stalled_piece() {
    if (grid_.copies == 1) return false;
    const auto now = clock_type::now();
    for (std::int32_t range = 0; range < grid_.ranges; ++range) {
      const range_ledger::standing standing = ledger(range).now();
      if (standing.runners != 1 || standing.publishing || standing.done >= gos_) continue;
      if (now - ledger(range).claimed_at() >=
              patience(piece_exchanges(grid_, standing.done, range)) &&
          run_piece(standing.done, range, 1)) {
        return true;
      }
    }
    return false;
  }

  // How long a piece of `exchanges` may run before another member runs it again.
  [[nodiscard]] clock_type::duration patience(std::int64_t exchanges) const {
    double pace = 0.0;
    if (report_.exchanges > 0) {
      pace = report_.busy_seconds / static_cast<double>(report_.exchanges);
    } else {
      for (std::int32_t member = 0; member < grid_.members; ++member) {
        const double theirs = grid_.activities[member].seconds_an_exchange();
        if (theirs > 0.0 && (pace == 0.0 || theirs < pace)) pace = theirs;
      }
    }
    if (pace == 0.0) return BACKUP_UNTIMED;
    const double piece = pace * static_cast<double>(exchanges);
    return BACKUP_MARGIN + std::chrono::duration_cast<clock_type::duration>(
                               std::chrono::duration<double>(BACKUP_AFTER_PIECES * piece));
  }

  [[nodiscard]] std::int32_t* copy(int which) const {
    return runs_in_place(grid_)
               ? grid_.values
               : grid_.copies_of_values + static_cast<std::size_t>(which) * grid_.copy_stride;
  }

  // Runs piece (go, range) as its `runners`-th runner, where it can claim it so, and publishes it
  // unless another runner has first; whether it claimed it.
  bool run_piece(std::int32_t go, std::int32_t range, int runners) {
    range_ledger::claim claim{};
    if (!ledger(range).try_claim(go, runners, grid_.copies, claim)) return false;
    activity_.set(member_activity::doing::running, go, range);
    if (piece_claimed_hook != nullptr) piece_claimed_hook(member_, go, range);
    const auto start = clock_type::now();
    std::int32_t* const slot =
        grid_.slots + static_cast<std::size_t>(go % grid_.ring) * grid_.slot_stride;
    // One runner a piece runs the go's stages in their slot; a piece that two may run, each in
    // stages of its own.
    std::int32_t* const stages = grid_.copies == 1 ? slot : stages_;
    const auto go_passes = static_cast<std::size_t>(grid_.go_passes);
    const std::int32_t passes = passes_of(grid_, go);
    if (range == 0) {
      for (std::size_t s = 0; s < go_passes; ++s)
        stages[s] = static_cast<std::int32_t>(s) < passes ? EMPTY_STAGE : IDLE_STAGE;
    } else if (stages != slot) {
      copy_stages(slot, stages, go_passes);
    }
    const piece_values values = values_of(grid_, go, range);
    std::int32_t* const into = copy(claim.into) + values.first;
    if (claim.into != claim.from)
      std::copy(copy(claim.from) + values.first, copy(claim.from) + values.end, into);
    run_kernel(into, values.end - values.first, passes, stages);
    if (ledger(range).begin_publishing(claim)) {
      if (stages != slot) copy_stages(stages, slot, go_passes);
      // The go's values have met every stage: its passes' minima take their places, which no
      // later go reads.
      if (range == grid_.ranges - 1)
        std::copy_n(stages, passes, grid_.values + first_pass(grid_, go));
      ledger(range).publish(claim);
    } else {
      ledger(range).drop(claim);
    }
    const auto end = clock_type::now();
    report_.busy_seconds += std::chrono::duration<double>(end - start).count();
    const std::int64_t exchanges = std::int64_t{values.end - values.first} * passes;
    report_.exchanges += exchanges;
    if (report_.exchanges > 0) {
      activity_.set_seconds_an_exchange(report_.busy_seconds /
                                        static_cast<double>(report_.exchanges));
    }
    if (exchanges > 0) {
      const double pace =
          std::chrono::duration<double>(end - start).count() / static_cast<double>(exchanges);
      report_.fastest = report_.fastest == 0.0 ? pace : std::min(report_.fastest, pace);
    }
    activity_.set(member_activity::doing::looking, go, range);
    tell_cpu(end, false);
    follow(end);
    return true;
  }

  // The member tells whoever weighs the team the processor time it has used in the grid, when it
  // is time to, or `now_anyway`.
  void tell_cpu(clock_type::time_point now, bool now_anyway) {
    if (cpu_start_ < 0.0 || (!now_anyway && now < next_cpu_look_)) return;
    next_cpu_look_ = now + CPU_LOOK_EVERY;
    activity_.set_cpu_seconds(thread_cpu_seconds() - cpu_start_);
  }

  // values[0, count) of a piece through the go's `stages`, of `passes` passes.
  void run_kernel(std::int32_t* values, std::int32_t count, std::int32_t passes,
                  std::int32_t* stages) const {
    if (count == 0) return;
    const path_kernels& kernels = *grid_.kernels;
    if (grid_.kind == piece_kind::wave) {
      kernels.wave_piece(values, count, stages);
    } else {
      kernels.block_piece(values, count, stages, (passes + kernels.levels - 1) / kernels.levels);
    }
  }

  // The calling thread tells whoever follows the grid how far it is, and asks whoever weighs the
  // team how many should go on, when it is time to.
  void follow(clock_type::time_point now) {
    if (member_ != 0) return;
    const bool tell = grid_.progress != nullptr && now >= next_progress_;
    const bool weigh = grid_.follower != nullptr && now >= next_weighing_ && report_.fastest > 0.0;
    if (!tell && !weigh) return;
    const std::int64_t exchanges = exchanges_done();
    if (tell) {
      next_progress_ = now + grid_.progress->every;
      grid_.progress->report(grid_.exchanges > 0 ? static_cast<double>(exchanges) /
                                                       static_cast<double>(grid_.exchanges)
                                                 : 0.0);
    }
    if (weigh) {
      next_weighing_ = now + grid_.follower->every;
      grid_.members_wanted->store(grid_.follower->members(exchanges, report_.fastest),
                                  std::memory_order_relaxed);
    }
  }

  // The compare-exchanges of the pieces published so far.
  [[nodiscard]] std::int64_t exchanges_done() const {
    std::int64_t exchanges = 0;
    for (std::int32_t range = 0; range < grid_.ranges; ++range) {
      const std::int32_t gos = std::min(done(range), gos_);
      for (std::int32_t go = 0; go < gos; ++go) exchanges += piece_exchanges(grid_, go, range);
    }
    return exchanges;
  }

  const piece_grid& grid_;
  const std::int32_t member_;
  const std::int32_t gos_;
  std::int32_t home_;
  std::int32_t* const stages_;
  member_activity& activity_;
  // Negative where nobody weighs the team, or the system cannot tell.
  const double cpu_start_;
  clock_type::time_point next_cpu_look_{};
  clock_type::time_point next_progress_{};
  clock_type::time_point next_weighing_{};
  member_report report_{};
};

}  // namespace

std::int32_t gos_of(const piece_grid& grid) {
  return (grid.passes + grid.go_passes - 1) / grid.go_passes;
}

std::size_t slot_stride(std::int32_t go_passes) {
  const auto stages = static_cast<std::size_t>(go_passes);
  return (stages + CACHE_LINE_VALUES - 1) / CACHE_LINE_VALUES * CACHE_LINE_VALUES;
}

std::int32_t range_start(const piece_grid& grid, std::int32_t range) {
  if (range >= grid.ranges) return grid.count;
  // 64-bit: the count times the ranges passes 2^31 from some millions of values.
  const std::int64_t unit = range_unit(grid.kind, *grid.kernels);
  return static_cast<std::int32_t>(std::int64_t{grid.count} / unit * range / grid.ranges * unit);
}

std::int32_t range_unit(piece_kind kind, const path_kernels& kernels) {
  if (kind == piece_kind::wave) return 1;
  const auto line = static_cast<std::int32_t>(CACHE_LINE_VALUES);
  return kernels.width > line ? kernels.width : line;
}

std::int64_t exchanges_of(const piece_grid& grid) {
  std::int64_t exchanges = 0;
  for (std::int32_t go = 0; go < gos_of(grid); ++go) {
    for (std::int32_t range = 0; range < grid.ranges; ++range)
      exchanges += piece_exchanges(grid, go, range);
  }
  return exchanges;
}

bool runs_in_place(const piece_grid& grid) {
  return grid.kind == piece_kind::wave && grid.copies == 1;
}

void lay_out(const piece_grid& grid) {
  if (runs_in_place(grid)) return;
  for (std::int32_t range = 0; range < grid.ranges; ++range) {
    const std::int32_t start = range_start(grid, range);
    const std::int32_t end = range_start(grid, range + 1);
    if (grid.kind == piece_kind::wave) {
      std::copy(grid.values + start, grid.values + end, grid.copies_of_values + start);
    } else {
      grid.kernels->split(grid.values + start, end - start, grid.copies_of_values + start);
    }
  }
}

void lay_back(const piece_grid& grid) {
  if (runs_in_place(grid)) return;
  for (std::int32_t range = 0; range < grid.ranges; ++range) {
    const std::int32_t* const copy =
        grid.copies_of_values +
        static_cast<std::size_t>(grid.ledgers[range].now().current) * grid.copy_stride;
    const std::int32_t start = range_start(grid, range);
    const std::int32_t end = range_start(grid, range + 1);
    if (grid.kind == piece_kind::wave) {
      const std::int32_t from = std::max(start, grid.passes);
      if (from < end) std::copy(copy + from, copy + end, grid.values + from);
    } else {
      grid.kernels->join(copy + start, end - start, grid.passes - start, grid.values + start);
    }
  }
}

void run_grid_member(const piece_grid& grid, std::int32_t member) {
  member_run(grid, member).run();
}

}  // namespace intsort::detail
