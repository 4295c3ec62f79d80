#include "sequences/exchange/shared_wave.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "sequences/exchange/stages.hpp"

namespace intsort::detail {
namespace {

constexpr std::size_t CACHE_LINE_VALUES = 64 / sizeof(std::int32_t);
using clock_type = std::chrono::steady_clock;

// A member that finds no piece to run looks again at once for this long, then sleeps on a range
// for up to NAP at a time, leaving its processor to the work that holds it up.
constexpr clock_type::duration SPIN_TIME = std::chrono::microseconds(50);
constexpr std::chrono::microseconds NAP{100};
// A piece that has run BACKUP_AFTER_PIECES times as long as a piece of its values takes, and
// BACKUP_MARGIN more, has most likely lost its member's processor to other work: another program
// on the same processor takes it for a time slice of milliseconds. Before a member has timed a
// piece of its own, BACKUP_UNTIMED.
constexpr double BACKUP_AFTER_PIECES = 4.0;
constexpr clock_type::duration BACKUP_MARGIN = std::chrono::microseconds(100);
constexpr clock_type::duration BACKUP_UNTIMED = std::chrono::milliseconds(1);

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

// Values [first, end) of a range for one go; empty where first == end.
struct values_range {
  std::int32_t first;
  std::int32_t end;
};

// One member's run through a shared wave.
class member_run {
 public:
  member_run(const shared_wave& wave, std::int32_t member)
      : wave_(wave),
        member_(member),
        go_passes_(wave.kernels->wave_passes),
        gos_(gos_of(*wave.kernels, wave.passes)),
        home_(member * wave.ranges / wave.members),
        stages_(wave.member_stages + static_cast<std::size_t>(member) * wave.slot_stride),
        activity_(wave.activities[member]) {}

  void run() {
    auto idle_since = clock_type::now();
    while (!finished()) {
      if (run_ready_piece() || run_stalled_piece()) {
        idle_since = clock_type::now();
        continue;
      }
      const auto now = clock_type::now();
      tell_progress(now);
      if (now - idle_since < SPIN_TIME) {
        spin_pause();
        continue;
      }
      // On the range of its last piece, or where that is through, on the last range, whose
      // last piece ends the wave.
      const std::int32_t range = done(home_) < gos_ ? home_ : wave_.ranges - 1;
      const std::int32_t go = done(range);
      activity_.set(member_activity::doing::sleeping, go, range);
      ledger(range).sleep_until_done(go, NAP);
    }
    activity_.set(member_activity::doing::nothing, 0, 0);
    wave_.reports[member_] = report_;
  }

 private:
  [[nodiscard]] range_ledger& ledger(std::int32_t range) const { return wave_.ledgers[range]; }
  [[nodiscard]] std::int32_t done(std::int32_t range) const { return ledger(range).now().done; }
  [[nodiscard]] bool finished() const { return done(wave_.ranges - 1) >= gos_; }
  [[nodiscard]] std::int32_t first_pass(std::int32_t go) const { return go * go_passes_; }

  // The range's values that the go runs over: those from its first pass on.
  [[nodiscard]] values_range range_of(std::int32_t go, std::int32_t range) const {
    const std::int32_t first = std::max(range_start(wave_, range), first_pass(go));
    return {first, std::max(range_start(wave_, range + 1), first)};
  }

  // Whether the range's next piece, of go `go`, has what it waits for: the go's stages from the
  // range before, and a slot for them.
  [[nodiscard]] bool inputs_ready(std::int32_t go, std::int32_t range) const {
    if (range > 0 && done(range - 1) <= go) return false;
    return go < wave_.ring || done(wave_.ranges - 1) > go - wave_.ring;
  }

  // Runs a piece whose turn has come, looking from the range of the last one on; whether it did.
  bool run_ready_piece() {
    for (std::int32_t look = 0; look < wave_.ranges; ++look) {
      const std::int32_t range = (home_ + look) % wave_.ranges;
      const range_ledger::standing standing = ledger(range).now();
      if (standing.runners > 0 || standing.publishing || standing.done >= gos_ ||
          !inputs_ready(standing.done, range)) {
        continue;
      }
      if (run(standing.done, range, 0)) {
        home_ = range;
        return true;
      }
    }
    return false;
  }

  // Runs again a piece whose one runner has held it far longer than it should; whether it did.
  bool run_stalled_piece() {
    if (wave_.copies == 1) return false;
    const auto now = clock_type::now();
    for (std::int32_t range = 0; range < wave_.ranges; ++range) {
      const range_ledger::standing standing = ledger(range).now();
      if (standing.runners != 1 || standing.publishing || standing.done >= gos_) continue;
      if (now - ledger(range).claimed_at() >= patience(range_of(standing.done, range)) &&
          run(standing.done, range, 1)) {
        return true;
      }
    }
    return false;
  }

  // How long a piece of `values` may run before another member runs it again.
  [[nodiscard]] clock_type::duration patience(values_range values) const {
    if (report_.steps == 0) return BACKUP_UNTIMED;
    const double piece = report_.busy_seconds / static_cast<double>(report_.steps) *
                         static_cast<double>(values.end - values.first);
    return BACKUP_MARGIN + std::chrono::duration_cast<clock_type::duration>(
                               std::chrono::duration<double>(BACKUP_AFTER_PIECES * piece));
  }

  [[nodiscard]] std::int32_t* copy(int which) const {
    return wave_.copies == 1
               ? wave_.values
               : wave_.copies_of_values + static_cast<std::size_t>(which) * wave_.copy_stride;
  }

  // Runs piece (go, range) as its `runners`-th runner, where it can claim it so, and publishes it
  // unless another runner has first; whether it claimed it.
  bool run(std::int32_t go, std::int32_t range, int runners) {
    range_ledger::claim claim{};
    if (!ledger(range).try_claim(go, runners, wave_.copies, claim)) return false;
    activity_.set(member_activity::doing::running, go, range);
    if (piece_claimed_hook != nullptr) piece_claimed_hook(member_, go, range);
    const auto start = clock_type::now();
    std::int32_t* const slot =
        wave_.slots + static_cast<std::size_t>(go % wave_.ring) * wave_.slot_stride;
    const auto stages = static_cast<std::size_t>(go_passes_);
    const std::int32_t first = first_pass(go);
    const std::int32_t passes = std::min(go_passes_, wave_.passes - first);
    if (range == 0) {
      for (std::int32_t s = 0; s < go_passes_; ++s)
        stages_[s] = s < passes ? EMPTY_STAGE : IDLE_STAGE;
    } else {
      copy_stages(slot, stages_, stages);
    }
    const values_range values = range_of(go, range);
    std::int32_t* const into = copy(claim.into) + values.first;
    if (claim.into != claim.from)
      std::copy(copy(claim.from) + values.first, copy(claim.from) + values.end, into);
    if (values.first < values.end)
      wave_.kernels->wave_piece(into, values.end - values.first, stages_);
    if (ledger(range).begin_publishing(claim)) {
      copy_stages(stages_, slot, stages);
      // The go's values have met every stage: its passes' minima take their places, which no
      // later go reads.
      if (range == wave_.ranges - 1) std::copy_n(stages_, passes, wave_.values + first);
      ledger(range).publish(claim);
    } else {
      ledger(range).drop(claim);
    }
    report_.busy_seconds += std::chrono::duration<double>(clock_type::now() - start).count();
    report_.steps += values.end - values.first;
    activity_.set(member_activity::doing::looking, go, range);
    tell_progress(clock_type::now());
    return true;
  }

  // The calling thread tells whoever follows the wave how far it is, when it is time to.
  void tell_progress(clock_type::time_point now) {
    if (member_ != 0 || wave_.progress == nullptr || now < next_progress_) return;
    next_progress_ = now + wave_.progress->every;
    std::int64_t pieces = 0;
    for (std::int32_t range = 0; range < wave_.ranges; ++range)
      pieces += std::min(done(range), gos_);
    wave_.progress->report(static_cast<double>(pieces) /
                           (static_cast<double>(gos_) * wave_.ranges));
  }

  const shared_wave& wave_;
  const std::int32_t member_;
  const std::int32_t go_passes_;
  const std::int32_t gos_;
  std::int32_t home_;
  std::int32_t* const stages_;
  member_activity& activity_;
  clock_type::time_point next_progress_{};
  member_report report_{};
};

}  // namespace

std::int32_t gos_of(const path_kernels& kernels, std::int32_t passes) {
  return (passes + kernels.wave_passes - 1) / kernels.wave_passes;
}

std::size_t slot_stride(const path_kernels& kernels) {
  const auto stages = static_cast<std::size_t>(kernels.wave_passes);
  return (stages + CACHE_LINE_VALUES - 1) / CACHE_LINE_VALUES * CACHE_LINE_VALUES;
}

std::int32_t range_start(const shared_wave& wave, std::int32_t range) {
  return static_cast<std::int32_t>(std::int64_t{wave.count} * range / wave.ranges);
}

void run_shared_wave_member(const shared_wave& wave, std::int32_t member) {
  member_run(wave, member).run();
}

}  // namespace intsort::detail
