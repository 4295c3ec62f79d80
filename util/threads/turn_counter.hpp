#pragma once

// Internal: a count that threads raise and others wait on: raised and read without a lock, and
// slept on under one, the rare case.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace intsort::detail {

// Read by any thread. Each sits on a cache line of its own, so that raising one never delays a
// thread reading another.
class alignas(64) turn_counter {
 public:
  // Publishes `count` with everything this thread wrote before it, and wakes the threads that
  // sleep on the counter.
  void raise_to(std::int32_t count);
  // For tests: raises the count as raise_to does but wakes nobody, as when the system loses a
  // wake-up.
  void raise_without_waking(std::int32_t count);
  // Returns once the count is at least `count`, with everything written before it was raised
  // that far. Spins briefly, since the count is usually close, then sleeps on the counter.
  void wait_for(std::int32_t count) const;
  // Sleeps until the count is at least `count` or about `most` has passed; whether it got there.
  // Every sleep has a time limit, so a wake-up that the system loses costs a moment, never a hang.
  bool sleep_for(std::int32_t count, std::chrono::microseconds most) const;
  // Back to 0, while no thread raises the count or waits on it.
  void start_over() { count_.store(0, std::memory_order_relaxed); }
  [[nodiscard]] std::int32_t now() const { return count_.load(std::memory_order_acquire); }

 private:
  std::atomic<std::int32_t> count_{0};
  // Sleeping is the rare case, on a lock of its own. Not std::atomic::wait: the C++ library of
  // MinGW-w64's GCC 12 can miss a wake-up there (GCC bug 106183).
  mutable std::atomic<std::int32_t> sleepers_{0};
  mutable std::mutex lock_;
  mutable std::condition_variable woken_;
};

// A moment's pause in a loop that waits for another thread: the processor's spin-wait hint.
void spin_pause();

}  // namespace intsort::detail
