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
  count_.store(count, std::memory_order_release);
  // Costs no system call while no thread sleeps on the counter.
  count_.notify_all();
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
  for (std::int32_t seen = now(); seen < count; seen = now()) {
    count_.wait(seen, std::memory_order_acquire);
  }
}

}  // namespace intsort::detail
