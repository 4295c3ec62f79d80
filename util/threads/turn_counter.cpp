#include "util/threads/turn_counter.hpp"

namespace intsort::detail {
namespace {

// A waiting thread spins first: while the threads run in step a turn comes within microseconds,
// sooner than a sleeping thread runs again once woken (doc/performance.md, "Figures behind the
// code"). It never yields: on a processor that another program keeps busy, a yield hands that
// program the rest of the time slice, milliseconds, while a thread that sleeps is run again as
// soon as it is woken.
constexpr std::chrono::microseconds SPIN_TIME{50};
// The longest one sleep lasts before the thread looks at the count again.
constexpr std::chrono::microseconds SLEEP_LIMIT{2000};
constexpr int PAUSES_A_LOOK = 16;

}  // namespace

void spin_pause() {
#if defined(__i386__) || defined(__x86_64__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  // ARM's spin-wait hint, an instruction and not the system's yield above: the core may give its
  // resources to another hardware thread.
  asm volatile("yield");
#endif
}

void turn_counter::raise_to(std::int32_t count) {
  // Sequentially consistent, as the sleepers' count is: either a thread about to sleep sees the
  // new count, or this one sees the sleeper and wakes it.
  count_.store(count, std::memory_order_seq_cst);
  if (sleepers_.load(std::memory_order_seq_cst) > 0) {
    { const std::lock_guard<std::mutex> hold(lock_); }
    woken_.notify_all();
  }
}

void turn_counter::raise_without_waking(std::int32_t count) {
  count_.store(count, std::memory_order_seq_cst);
}

void turn_counter::wait_for(std::int32_t count) const {
  using clock_type = std::chrono::steady_clock;
  const auto start = clock_type::now();
  while (now() < count) {
    if (clock_type::now() - start < SPIN_TIME) {
      for (int spin = 0; spin < PAUSES_A_LOOK; ++spin) spin_pause();
    } else {
      sleep_for(count, SLEEP_LIMIT);
    }
  }
}

bool turn_counter::sleep_for(std::int32_t count, std::chrono::microseconds most) const {
  sleepers_.fetch_add(1, std::memory_order_seq_cst);
  bool reached = false;
  {
    std::unique_lock<std::mutex> hold(lock_);
    reached = woken_.wait_for(
        hold, most, [this, count] { return count_.load(std::memory_order_seq_cst) >= count; });
  }
  sleepers_.fetch_sub(1, std::memory_order_relaxed);
  return reached;
}

}  // namespace intsort::detail
