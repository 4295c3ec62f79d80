#include "util/turn_counter.hpp"

#include <chrono>
#include <thread>

namespace intsort::detail {
namespace {

// A waiting thread spins for up to 2 ms, which covers the turns of a long sort's threads filling
// their pipeline, then yields 64 times, then sleeps: woken, a sleeping thread takes from 50 µs to
// well over a millisecond to run again on a virtual machine, and every thread after it in the
// ring waits as long.
constexpr std::chrono::microseconds SPIN_TIME{2000};
constexpr int SPINS_A_CLOCK_READING = 256;
constexpr int YIELDS = 64;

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
  const auto spin_end = std::chrono::steady_clock::now() + SPIN_TIME;
  do {
    for (int spin = 0; spin < SPINS_A_CLOCK_READING; ++spin) {
      if (now() >= count) return;
      pause();
    }
  } while (std::chrono::steady_clock::now() < spin_end);
  for (int yield = 0; yield < YIELDS; ++yield) {
    if (now() >= count) return;
    std::this_thread::yield();
  }
  sleepers_.fetch_add(1, std::memory_order_seq_cst);
  {
    std::unique_lock<std::mutex> hold(lock_);
    woken_.wait(hold, [this, count] { return count_.load(std::memory_order_seq_cst) >= count; });
  }
  sleepers_.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace intsort::detail
