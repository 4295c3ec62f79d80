#include "sequences/exchange/shared_wave.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "sequences/exchange/stages.hpp"

namespace intsort::detail {
namespace {

constexpr std::size_t CACHE_LINE_VALUES = 64 / sizeof(std::int32_t);
using clock_type = std::chrono::steady_clock;

// Gos between two cuts of the values into ranges.
constexpr std::int32_t EPOCH_GOS = 8;
// A member that finds no piece to run looks again at once for this long, then sleeps on a range
// for up to NAP at a time, leaving its processor to the work that holds it up.
constexpr clock_type::duration SPIN_TIME = std::chrono::microseconds(50);
constexpr std::chrono::microseconds NAP{100};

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
        activity_(wave.activities[member]) {}

  void run() {
    auto idle_since = clock_type::now();
    while (!finished()) {
      if (run_ready_piece()) {
        idle_since = clock_type::now();
        continue;
      }
      const auto now = clock_type::now();
      tell_progress(now);
      if (now - idle_since < SPIN_TIME) {
        spin_pause();
        continue;
      }
      activity_.set(member_activity::doing::sleeping, ledger(home_).now().done, home_);
      ledger(home_).sleep_until_done(ledger(home_).now().done, NAP);
    }
    activity_.set(member_activity::doing::nothing, 0, 0);
    wave_.reports[member_] = report_;
  }

 private:
  [[nodiscard]] range_ledger& ledger(std::int32_t range) const { return wave_.ledgers[range]; }
  [[nodiscard]] std::int32_t done(std::int32_t range) const { return ledger(range).now().done; }
  [[nodiscard]] bool finished() const { return done(wave_.ranges - 1) >= gos_; }
  [[nodiscard]] std::int32_t first_pass(std::int32_t go) const { return go * go_passes_; }

  // The ranges of go `go`'s epoch: from its first go's first pass, the first range as long as the
  // others and half the passes of the epoch more, since its values meet fewer gos.
  [[nodiscard]] values_range range_of(std::int32_t go, std::int32_t range) const {
    const std::int32_t epoch_go = go / EPOCH_GOS * EPOCH_GOS;
    const std::int64_t epoch_gos = std::min(EPOCH_GOS, gos_ - epoch_go);
    const std::int64_t front = first_pass(epoch_go);
    const std::int64_t middle =
        std::min<std::int64_t>(front + go_passes_ * epoch_gos / 2, wave_.count);
    const std::int64_t left = wave_.count - middle;
    const std::int64_t live =
        std::clamp<std::int64_t>(left / wave_.kernels->fewest_values_a_range, 1, wave_.ranges);
    const auto bound = [&](std::int64_t r) -> std::int64_t {
      if (r == 0) return front;
      return r < live ? middle + left * r / live : wave_.count;
    };
    // The go's own first pass is where its values start.
    const auto first =
        static_cast<std::int32_t>(std::max<std::int64_t>(bound(range), first_pass(go)));
    const auto end = static_cast<std::int32_t>(std::max<std::int64_t>(bound(range + 1), first));
    return {first, end};
  }

  // Whether piece (go, range), the range's next, has what it waits for: the go's stages from the
  // range before, a slot for them, and the previous go's values where the values were cut anew.
  [[nodiscard]] bool inputs_ready(std::int32_t go, std::int32_t range) const {
    if (range > 0 && done(range - 1) <= go) return false;
    if (go >= wave_.ring && done(wave_.ranges - 1) <= go - wave_.ring) return false;
    if (go == 0 || go % EPOCH_GOS != 0) return true;
    // The ranges before this one have done the previous go, as the one before it has done this.
    const values_range mine = range_of(go, range);
    for (std::int32_t other = range + 1; other < wave_.ranges; ++other) {
      const values_range theirs = range_of(go - 1, other);
      if (theirs.first >= mine.end) break;
      if (theirs.end > mine.first && done(other) < go) return false;
    }
    return true;
  }

  // Runs a piece whose turn has come, looking from the range of the last one on; whether it did.
  bool run_ready_piece() {
    for (std::int32_t look = 0; look < wave_.ranges; ++look) {
      const std::int32_t range = (home_ + look) % wave_.ranges;
      const range_ledger::standing standing = ledger(range).now();
      if (standing.running || standing.done >= gos_ || !inputs_ready(standing.done, range)) {
        continue;
      }
      if (!ledger(range).try_claim(standing.done)) continue;
      run(standing.done, range);
      home_ = range;
      return true;
    }
    return false;
  }

  void run(std::int32_t go, std::int32_t range) {
    activity_.set(member_activity::doing::running, go, range);
    if (piece_claimed_hook != nullptr) piece_claimed_hook(member_, go, range);
    const auto start = clock_type::now();
    std::int32_t* const stages =
        wave_.slots + static_cast<std::size_t>(go % wave_.ring) * wave_.slot_stride;
    const std::int32_t first = first_pass(go);
    const std::int32_t passes = std::min(go_passes_, wave_.passes - first);
    if (range == 0) {
      for (std::int32_t s = 0; s < go_passes_; ++s)
        stages[s] = s < passes ? EMPTY_STAGE : IDLE_STAGE;
    }
    const values_range values = range_of(go, range);
    if (values.first < values.end) {
      wave_.kernels->wave_piece(wave_.values + values.first, values.end - values.first, stages);
    }
    // The go's values have met every stage: its passes' minima take their places, which no
    // later go reads.
    if (range == wave_.ranges - 1) std::copy_n(stages, passes, wave_.values + first);
    ledger(range).publish(go);
    report_.busy_seconds += std::chrono::duration<double>(clock_type::now() - start).count();
    report_.steps += values.end - values.first;
    activity_.set(member_activity::doing::looking, go, range);
    tell_progress(clock_type::now());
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

void run_shared_wave_member(const shared_wave& wave, std::int32_t member) {
  member_run(wave, member).run();
}

}  // namespace intsort::detail
