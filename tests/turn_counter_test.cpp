// The counter that threads take turns on: a sleeper sees a raise that woke nobody, a raise wakes
// a sleeper before its limit, and a long wait sleeps rather than spins.
#include "util/threads/turn_counter.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "util/threads/thread_clock.hpp"

namespace intsort::detail {
namespace {

// A wake-up that the system lost: a thread asleep on the counter still sees the count within a
// moment, since every sleep has a time limit.
TEST(TurnCounter, ASleeperSeesARaiseThatWokeNobody) {
  turn_counter counter;
  std::promise<void> returned;
  std::future<void> done = returned.get_future();
  std::thread waiter([&] {
    counter.wait_for(1);
    returned.set_value();
  });
  // Long enough for the waiter to stop spinning and sleep.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  counter.raise_without_waking(1);
  const bool woke = done.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  // Wakes it for certain, so that the test ends either way.
  if (!woke) counter.raise_to(1);
  waiter.join();
  EXPECT_TRUE(woke);
}

// A raise wakes a thread asleep on the counter at once, not at the end of its sleep's limit.
TEST(TurnCounter, ARaiseWakesASleeperBeforeItsLimit) {
  using clock = std::chrono::steady_clock;
  turn_counter counter;
  clock::duration slept{};
  std::thread sleeper([&] {
    const auto start = clock::now();
    (void)counter.sleep_for(1, std::chrono::seconds(60));
    slept = clock::now() - start;
  });
  // Long enough for the sleeper to be asleep, on any but the busiest machine; where it is not
  // yet, it sees the count at once.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  counter.raise_to(1);
  sleeper.join();
  EXPECT_LT(slept, std::chrono::seconds(30));
}

// A thread that waits long for a count sleeps rather than spins: it leaves its processor to the
// other work on the machine, using a small part of the time it waits.
TEST(TurnCounter, AWaiterSleepsRatherThanSpins) {
  constexpr std::chrono::milliseconds WAIT{500};
  if (thread_cpu_seconds() < 0.0) GTEST_SKIP() << "the system does not tell a thread's time";
  turn_counter counter;
  double used = 0.0;
  std::thread waiter([&] {
    const double start = thread_cpu_seconds();
    counter.wait_for(1);
    used = thread_cpu_seconds() - start;
  });
  std::this_thread::sleep_for(WAIT);
  counter.raise_to(1);
  waiter.join();
  EXPECT_LT(used, 0.5 * std::chrono::duration<double>(WAIT).count());
}

}  // namespace
}  // namespace intsort::detail
