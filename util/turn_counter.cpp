#include "util/turn_counter.hpp"

#include <chrono>
#include <thread>

namespace intsort::detail {
namespace {

// A waiting thread spins for 20 µs, which covers a turn of threads that run in step, then yields
// until 2 ms have passed, which covers a long sort's threads filling their pipeline, then sleeps.
// Yielding rather than spinning gives the core to a thread that waits for it, when the machine
// has more threads to run than cores: the thread waited for may be that one. Woken, a sleeping
// thread takes from 50 µs to well over a millisecond to run again on a virtual machine, and every
// thread after it in the ring waits as long.
constexpr std::chrono::microseconds SPIN_TIME{20};
constexpr std::chrono::microseconds YIELD_TIME{2000};
constexpr int PAUSES_A_LOOK = 16;

void pause() {
#if defined(__i386__) || defined(__x86_64__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

void turn_counter::raise_to(std::int32_t count) {
  // Sequentially consistent, as the sleepers' count is: either a thread about to sleep sees the
  // new count, or this one sees the sleeper and wakes it.
  count_.store(count, std::memory_order_seq_cst);
  if (sleepers_.load(std::memory_order_seq_cst) > 0) {
    { const std::lock_guard<std::mutex> hold(lock_); }
    woken_.notify_all();
  }
}

void turn_counter::wait_for(std::int32_t count) const {
  using clock_type = std::chrono::steady_clock;
  const auto start = clock_type::now();
  for (;;) {
    if (now() >= count) return;
    const auto waited = clock_type::now() - start;
    if (waited >= YIELD_TIME) break;
    if (waited < SPIN_TIME) {
      for (int spin = 0; spin < PAUSES_A_LOOK; ++spin) pause();
    } else {
      std::this_thread::yield();
    }
  }
  sleepers_.fetch_add(1, std::memory_order_seq_cst);
  {
    std::unique_lock<std::mutex> hold(lock_);
    woken_.wait(hold, [this, count] { return count_.load(std::memory_order_seq_cst) >= count; });
  }
  sleepers_.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace intsort::detail
