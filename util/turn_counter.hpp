#pragma once

// Internal: a count that one thread raises and others wait on, without a lock.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace intsort::detail {

// Raised by one thread only, read by any. Each sits on a cache line of its own, so that raising
// one never delays a thread reading another.
class alignas(64) turn_counter {
 public:
  // Publishes `count` with everything this thread wrote before it.
  void raise_to(std::int32_t count);
  // Returns once the count is at least `count`, with everything written before it was raised
  // that far. Spins briefly, since the count is usually close, then yields, then sleeps on the
  // counter, so that a thread waiting for one far behind burns no core.
  void wait_for(std::int32_t count) const;
  // Back to 0, while no thread raises the count or waits on it.
  void start_over() { count_.store(0, std::memory_order_relaxed); }
  [[nodiscard]] std::int32_t now() const { return count_.load(std::memory_order_acquire); }

 private:
  std::atomic<std::int32_t> count_{0};
  // Sleeping is the rare case, on a lock of its own. Not std::atomic::wait: the C++ library of
  // MinGW-w64's GCC 12 can miss a wake-up there (GCC bug 106183), which hangs the threads.
  mutable std::atomic<std::int32_t> sleepers_{0};
  mutable std::mutex lock_;
  mutable std::condition_variable woken_;
};

}  // namespace intsort::detail
