#include "util/turn_counter.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

namespace intsort::detail {
namespace {

// A waiting thread spins, then yields, then sleeps. It spins for as long as its waits have lately
// lasted, from 20 µs up to 2 ms: once threads run in step a turn takes microseconds, and a long
// sort's threads filling their pipeline take up to a millisecond, but on a machine with more
// threads to run than cores, the thread waited for may need this one's core, and a thread whose
// spinning keeps running out yields sooner. Sleeping is the last resort: woken, a sleeping thread
// takes from 50 µs to well over a millisecond to run again on a virtual machine, and every thread
// after it in the ring waits as long.
constexpr std::chrono::microseconds LEAST_SPIN{20};
constexpr std::chrono::microseconds MOST_SPIN{2000};
constexpr std::chrono::microseconds YIELD_TIME{4000};
constexpr int PAUSES_A_LOOK = 16;

// This thread's spinning time: halved by each wait that outlasts it, doubled by each that does
// not.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): each thread's own
thread_local std::chrono::microseconds spin_time = MOST_SPIN;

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
    if (now() >= count) {
      spin_time = clock_type::now() - start < spin_time ? std::min(spin_time * 2, MOST_SPIN)
                                                        : std::max(spin_time / 2, LEAST_SPIN);
      return;
    }
    const auto waited = clock_type::now() - start;
    if (waited >= YIELD_TIME) break;
    if (waited < spin_time) {
      for (int spin = 0; spin < PAUSES_A_LOOK; ++spin) pause();
    } else {
      std::this_thread::yield();
    }
  }
  spin_time = std::max(spin_time / 2, LEAST_SPIN);
  sleepers_.fetch_add(1, std::memory_order_seq_cst);
  {
    std::unique_lock<std::mutex> hold(lock_);
    woken_.wait(hold, [this, count] { return count_.load(std::memory_order_seq_cst) >= count; });
  }
  sleepers_.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace intsort::detail
