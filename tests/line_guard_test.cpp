// The guard between the progress line's writers and a signal's erasing: while the line is held
// no writer begins, and holding it waits for a writer that has begun to end.
#include "util/line_guard.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace intsort::detail {
namespace {

TEST(LineGuard, AHeldLineTakesNoWriterUntilReleased) {
  line_guard guard;
  ASSERT_TRUE(guard.begin_writing());
  guard.end_writing();
  guard.hold();
  EXPECT_FALSE(guard.begin_writing());
  EXPECT_FALSE(guard.begin_writing()) << "a refused writer leaves no count behind";
  guard.release();
  EXPECT_TRUE(guard.begin_writing());
  guard.end_writing();
}

// The eraser, on another thread, holds the line while a writer is in: it returns only once the
// writer has ended, whatever the order in which the two threads run.
TEST(LineGuard, HoldingWaitsForAWriterThatHasBegun) {
  line_guard guard;
  ASSERT_TRUE(guard.begin_writing());
  std::atomic<bool> held{false};
  std::thread eraser([&] {
    guard.hold();
    held = true;
  });
  // The eraser cannot get past the writer that is in, however long it is given.
  for (int look = 0; look < 1000; ++look) {
    EXPECT_FALSE(held) << "held while a writer was in";
    std::this_thread::yield();
  }
  guard.end_writing();
  eraser.join();
  EXPECT_TRUE(held);
  EXPECT_FALSE(guard.begin_writing());
}

}  // namespace
}  // namespace intsort::detail
