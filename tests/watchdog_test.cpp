// The tests' guard against threads that wait for each other for ever: it ends the program once
// the threads' whereabouts stop changing, and never while they change or nobody waits.
#include "tests/support/watchdog.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>  // std::getenv
#include <string>
#include <thread>

namespace intsort {
namespace {

constexpr std::chrono::milliseconds LIMIT{300};

TEST(WatchdogDeathTest, WhereaboutsThatStayTheSameEndTheProgram) {
  // The child runs the program again from its start, away from whatever threads this process
  // holds; but a program under a user-mode emulator cannot start itself, and the emulated suite's
  // preset asks for a plain fork there (GTEST_DEATH_TEST_STYLE=fast), where ctest has started a
  // process for this case alone.
  if (std::getenv("GTEST_DEATH_TEST_STYLE") == nullptr)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        const testing::watchdog guard([] { return std::string("member 0 waits for range 3\n"); },
                                      LIMIT);
        std::this_thread::sleep_for(100 * LIMIT);
      },
      "threads stopped moving:\nmember 0 waits for range 3");
}

// Several limits long: whereabouts that change at every look, and none at all, leave the
// program running.
TEST(Watchdog, WhereaboutsThatChangeOrAreEmptyLetThreadsGoOn) {
  int looks = 0;
  {
    const testing::watchdog moving([&looks] { return "at piece " + std::to_string(++looks); },
                                   LIMIT);
    const testing::watchdog idle([] { return std::string(); }, LIMIT);
    std::this_thread::sleep_for(4 * LIMIT);
  }
  EXPECT_GT(looks, 0);
}

}  // namespace
}  // namespace intsort
