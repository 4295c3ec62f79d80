#include "sequences/exchange/piece_grid.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "sequences/exchange/piece_kinds.hpp"
#include "sequences/exchange/stages.hpp"
#include "util/threads/thread_clock.hpp"
#include "util/threads/turn_counter.hpp"

namespace intsort::detail {
namespace {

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

// Whether the grid runs in the values themselves, with no copy of them.
bool runs_in_place(const piece_grid& grid) { return grid.room.copies_of_values == nullptr; }

// One member's run through a grid: it claims, runs and publishes pieces, and times them.
template <class Kind>
class member_run {
 public:
  member_run(const piece_grid& grid, std::int32_t member)
      : grid_(grid),
        shape_(grid.shape),
        member_(member),
        home_(member * grid.shape.ranges / grid.members),
        stages_(grid.room.member_stages + static_cast<std::size_t>(member) * grid.room.slot_stride),
        activity_(grid.room.activities[member]),
        cpu_start_(grid.members > 1 ? thread_cpu_seconds() : -1.0) {}

  void run() {
    const auto start = clock_type::now();
    auto idle_since = start;
    while (!finished() && wanted()) {
      if (run_ready_piece() || run_stalled_piece()) {
        idle_since = clock_type::now();
        continue;
      }
      const auto now = clock_type::now();
      between(now);
      if (now - idle_since < SPIN_TIME) {
        spin_pause();
        continue;
      }
      sleep(now);
    }
    activity_.set(member_activity::doing::nothing, 0, 0);
    const auto end = clock_type::now();
    tell_cpu(end, true);
    report_.seconds = std::chrono::duration<double>(end - start).count();
    grid_.room.reports[member_] = report_;
  }

 private:
  // What a runner of a piece uses: its claim, the go's stages and the positions it runs over.
  struct claimed_piece {
    range_ledger::claim claim;
    std::int32_t range;
    std::int32_t* stages;
    piece_positions positions;
    std::int32_t* values;  // the positions in the copy it writes
  };

  [[nodiscard]] range_ledger& ledger(std::int32_t range) const { return grid_.room.ledgers[range]; }
  [[nodiscard]] std::int32_t done(std::int32_t range) const { return ledger(range).now().done; }
  [[nodiscard]] bool finished() const { return done(shape_.ranges - 1) >= shape_.gos; }
  // The calling thread stays to the end, whoever leaves.
  [[nodiscard]] bool wanted() const {
    return member_ == 0 || member_ < grid_.members_wanted->load(std::memory_order_relaxed);
  }

  // Whether the range's next piece, of go `go`, has what it waits for: the go's stages from the
  // range before, and a slot for them.
  [[nodiscard]] bool inputs_ready(std::int32_t go, std::int32_t range) const {
    if (range > 0 && done(range - 1) <= go) return false;
    return go < grid_.room.ring || done(shape_.ranges - 1) > go - grid_.room.ring;
  }

  // The go of the range's next piece where its turn has come and nobody runs it; -1 otherwise.
  [[nodiscard]] std::int32_t ready_go(std::int32_t range) const {
    const range_ledger::standing standing = ledger(range).now();
    if (standing.runners > 0 || standing.publishing || standing.done >= shape_.gos ||
        !inputs_ready(standing.done, range)) {
      return -1;
    }
    return standing.done;
  }

  // Runs a piece whose turn has come, looking from the home range on, beside another where one
  // thread runs the grid and its kind pairs pieces; whether it did.
  bool run_ready_piece() {
    for (std::int32_t look = 0; look < shape_.ranges; ++look) {
      const std::int32_t range = (home_ + look) % shape_.ranges;
      const std::int32_t go = ready_go(range);
      if (go >= 0 && (run_pair(go, range) || run_piece(go, range, 0))) {
        home_ = range;
        return true;
      }
    }
    return false;
  }

  // Runs piece (go, range) beside the first other piece whose turn has come, from the ranges after
  // it on, of a go of as many passes, where both have positions to run over; whether it found one.
  // Two pieces whose turns have come depend on nothing of each other: each waits only for pieces
  // done, their ranges differ and so do their gos, whose slots (within the ring) do too. Only where
  // one thread runs the grid, which nobody else claims pieces of: a team keeps a piece a member.
  bool run_pair(std::int32_t go, std::int32_t range) {
    if constexpr (Kind::PAIRS) {
      if (grid_.members > 1 || !Kind::pairs(*grid_.kernels) ||
          Kind::positions(shape_, go, range).size() == 0) {
        return false;
      }
      for (std::int32_t look = 1; look < shape_.ranges; ++look) {
        const std::int32_t other = (range + look) % shape_.ranges;
        const std::int32_t other_go = ready_go(other);
        if (other_go < 0 || shape_.passes_of(other_go) != shape_.passes_of(go) ||
            Kind::positions(shape_, other_go, other).size() == 0) {
          continue;
        }
        range_ledger::claim first{};
        range_ledger::claim second{};
        if (!claim(go, range, 0, first)) return false;
        if (!claim(other_go, other, 0, second)) {
          run_claimed(first, range);
          return true;
        }
        const auto start = clock_type::now();
        const std::array<claimed_piece, 2> pieces = {take_piece(first, range),
                                                     take_piece(second, other)};
        const std::array<stretch_run, 2> runs = {as_run(pieces[0]), as_run(pieces[1])};
        Kind::run_pair(*grid_.kernels, runs.data(), shape_.passes_of(go));
        end_pieces(pieces, start);
        return true;
      }
    }
    return false;
  }

  // Runs again a piece whose one runner has held it far longer than it should; whether it did.
  bool run_stalled_piece() {
    if (grid_.room.copies == 1) return false;
    const auto now = clock_type::now();
    for (std::int32_t range = 0; range < shape_.ranges; ++range) {
      const range_ledger::standing standing = ledger(range).now();
      if (standing.runners != 1 || standing.publishing || standing.done >= shape_.gos) continue;
      if (now - ledger(range).claimed_at() >=
              patience(piece_exchanges<Kind>(shape_, standing.done, range)) &&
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
        const double theirs = grid_.room.activities[member].seconds_an_exchange();
        if (theirs > 0.0 && (pace == 0.0 || theirs < pace)) pace = theirs;
      }
    }
    if (pace == 0.0) return BACKUP_UNTIMED;
    const double seconds = pace * static_cast<double>(exchanges);
    return BACKUP_MARGIN + std::chrono::duration_cast<clock_type::duration>(
                               std::chrono::duration<double>(BACKUP_AFTER_PIECES * seconds));
  }

  [[nodiscard]] std::int32_t* copy(int which) const {
    return runs_in_place(grid_) ? grid_.values
                                : grid_.room.copies_of_values +
                                      static_cast<std::size_t>(which) * grid_.room.copy_stride;
  }

  // Runs piece (go, range) as its runner `runner` (0 the first, 1 a backup), where it can claim
  // it so, and publishes it unless another runner has first; whether it claimed it.
  bool run_piece(std::int32_t go, std::int32_t range, int runner) {
    range_ledger::claim made{};
    if (!claim(go, range, runner, made)) return false;
    run_claimed(made, range);
    return true;
  }

  // Claims piece (go, range) as its runner `runner`; whether it could.
  bool claim(std::int32_t go, std::int32_t range, int runner, range_ledger::claim& made) {
    if (!ledger(range).try_claim(go, runner, grid_.room.copies, made)) return false;
    activity_.set(member_activity::doing::running, go, range);
    if (piece_claimed_hook != nullptr) piece_claimed_hook(member_, go, range);
    return true;
  }

  // Runs a piece claimed alone and hands it on.
  void run_claimed(const range_ledger::claim& made, std::int32_t range) {
    const auto start = clock_type::now();
    const std::array<claimed_piece, 1> pieces = {take_piece(made, range)};
    const claimed_piece& piece = pieces[0];
    if (piece.positions.size() > 0) {
      Kind::run(*grid_.kernels, piece.values, piece.positions.size(), shape_.passes_of(made.go),
                piece.stages);
    }
    end_pieces(pieces, start);
  }

  // What a claimed piece runs in: the go's stages, and its positions in the copy it writes, into
  // which it copies them from the copy it reads where the two differ.
  claimed_piece take_piece(const range_ledger::claim& made, std::int32_t range) {
    const piece_positions positions = Kind::positions(shape_, made.go, range);
    std::int32_t* const into = copy(made.into) + positions.first;
    if (made.into != made.from) {
      const std::int32_t* const from = copy(made.from);
      std::copy(from + positions.first, from + positions.end, into);
    }
    return {made, range, take_stages(made.go, range), positions, into};
  }

  static stretch_run as_run(const claimed_piece& piece) {
    return {piece.values, piece.positions.size(), piece.stages};
  }

  // Hands on the pieces run since `start`, and times them.
  template <std::size_t PIECES>
  void end_pieces(const std::array<claimed_piece, PIECES>& pieces, clock_type::time_point start) {
    std::int64_t exchanges = 0;
    for (const claimed_piece& piece : pieces) {
      hand_on(piece);
      exchanges += std::int64_t{piece.positions.size()} * shape_.passes_of(piece.claim.go);
    }
    const auto end = clock_type::now();
    account(end - start, exchanges, static_cast<std::int64_t>(PIECES));
    const claimed_piece& last = pieces[PIECES - 1];
    activity_.set(member_activity::doing::looking, last.claim.go, last.range);
    tell_cpu(end, false);
    between(end);
  }

  // The stages that the runner of piece (go, range) runs: for range 0 the go's first stages, for
  // the others those that range - 1 left in the go's slot. One runner a piece runs them in their
  // slot; a piece that two may run, each in stages of its own.
  std::int32_t* take_stages(std::int32_t go, std::int32_t range) {
    std::int32_t* const slot = slot_of(go);
    std::int32_t* const stages = grid_.room.copies == 1 ? slot : stages_;
    const auto go_passes = static_cast<std::size_t>(shape_.go_passes);
    if (range == 0) {
      const std::int32_t passes = shape_.passes_of(go);
      for (std::size_t s = 0; s < go_passes; ++s)
        stages[s] = static_cast<std::int32_t>(s) < passes ? EMPTY_STAGE : IDLE_STAGE;
    } else if (stages != slot) {
      copy_stages(slot, stages, go_passes);
    }
    return stages;
  }

  // Publishes the piece, its stages into the go's slot for the next range, where no other runner
  // has begun to; drops it otherwise.
  void hand_on(const claimed_piece& done_piece) {
    range_ledger& range_ledger = ledger(done_piece.range);
    if (!range_ledger.begin_publishing(done_piece.claim)) {
      range_ledger.drop(done_piece.claim);
      ++report_.dropped;
      return;
    }
    const std::int32_t go = done_piece.claim.go;
    std::int32_t* const slot = slot_of(go);
    if (done_piece.stages != slot)
      copy_stages(done_piece.stages, slot, static_cast<std::size_t>(shape_.go_passes));
    // The go's values have met every stage: its passes' minima take their places, which no later
    // go reads.
    if (done_piece.range == shape_.ranges - 1)
      std::copy_n(done_piece.stages, shape_.passes_of(go), grid_.values + shape_.first_pass(go));
    range_ledger.publish(done_piece.claim);
    grid_.room.published->fetch_add(
        std::int64_t{done_piece.positions.size()} * shape_.passes_of(go),
        std::memory_order_relaxed);
  }

  [[nodiscard]] std::int32_t* slot_of(std::int32_t go) const {
    return grid_.room.slots +
           static_cast<std::size_t>(go % grid_.room.ring) * grid_.room.slot_stride;
  }

  // The member's time and work in `pieces` pieces it ran together, published or not.
  void account(clock_type::duration took, std::int64_t exchanges, std::int64_t pieces) {
    const double seconds = std::chrono::duration<double>(took).count();
    report_.pieces += pieces;
    report_.busy_seconds += seconds;
    report_.exchanges += exchanges;
    if (report_.exchanges > 0) {
      activity_.set_seconds_an_exchange(report_.busy_seconds /
                                        static_cast<double>(report_.exchanges));
    }
    if (exchanges > 0) {
      const double pace = seconds / static_cast<double>(exchanges);
      report_.fastest = report_.fastest == 0.0 ? pace : std::min(report_.fastest, pace);
    }
  }

  // Sleeps on the home range until its next piece is done, or where that range is through, on
  // the last range, whose last piece ends the grid.
  void sleep(clock_type::time_point now) {
    const std::int32_t range = done(home_) < shape_.gos ? home_ : shape_.ranges - 1;
    const std::int32_t go = done(range);
    activity_.set(member_activity::doing::sleeping, go, range);
    tell_cpu(now, false);
    ledger(range).sleep_until_done(go, NAP);
    report_.sleeping_seconds += std::chrono::duration<double>(clock_type::now() - now).count();
  }

  // The member tells whoever weighs the team the processor time it has used in the grid, when it
  // is time to, or `now_anyway`.
  void tell_cpu(clock_type::time_point now, bool now_anyway) {
    if (cpu_start_ < 0.0 || (!now_anyway && now < next_cpu_look_)) return;
    next_cpu_look_ = now + CPU_LOOK_EVERY;
    activity_.set_cpu_seconds(thread_cpu_seconds() - cpu_start_);
  }

  // The calling thread hands whoever watches the grid the time and its pace.
  void between(clock_type::time_point now) const {
    if (member_ == 0 && grid_.watch != nullptr) (*grid_.watch)(now, report_.fastest);
  }

  const piece_grid& grid_;
  const grid_shape& shape_;
  const std::int32_t member_;
  std::int32_t home_;
  std::int32_t* const stages_;
  member_activity& activity_;
  // Negative on one thread, where nobody weighs the team, or where the system cannot tell.
  const double cpu_start_;
  clock_type::time_point next_cpu_look_{};
  member_report report_{};
};

}  // namespace

std::size_t slot_stride(std::int32_t go_passes) {
  const auto stages = static_cast<std::size_t>(go_passes);
  return (stages + CACHE_LINE_VALUES - 1) / CACHE_LINE_VALUES * CACHE_LINE_VALUES;
}

template <class Kind>
void lay_out(const piece_grid& grid) {
  if (runs_in_place(grid)) return;
  for (std::int32_t range = 0; range < grid.shape.ranges; ++range) {
    const std::int32_t start = grid.shape.range_start(range);
    Kind::lay_out(*grid.kernels, grid.values + start, grid.shape.range_start(range + 1) - start,
                  grid.room.copies_of_values + start);
  }
}

template <class Kind>
void lay_back(const piece_grid& grid) {
  if (runs_in_place(grid)) return;
  for (std::int32_t range = 0; range < grid.shape.ranges; ++range) {
    const std::int32_t* const copy =
        grid.room.copies_of_values +
        static_cast<std::size_t>(grid.room.ledgers[range].now().current) * grid.room.copy_stride;
    const std::int32_t start = grid.shape.range_start(range);
    Kind::lay_back(*grid.kernels, copy + start, grid.shape.range_start(range + 1) - start,
                   grid.shape.passes - start, grid.values + start);
  }
}

template <class Kind>
void run_grid_member(const piece_grid& grid, std::int32_t member) {
  member_run<Kind>(grid, member).run();
}

template void lay_out<wave_pieces>(const piece_grid& grid);
template void lay_out<stretch_pieces>(const piece_grid& grid);
template void lay_back<wave_pieces>(const piece_grid& grid);
template void lay_back<stretch_pieces>(const piece_grid& grid);
template void run_grid_member<wave_pieces>(const piece_grid& grid, std::int32_t member);
template void run_grid_member<stretch_pieces>(const piece_grid& grid, std::int32_t member);

}  // namespace intsort::detail
