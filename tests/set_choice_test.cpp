// Which instruction set the sort runs: the widest the processor has, the one a short measurement
// finds fastest, and the one a scope forces, on this thread and on others.
#include "sequences/exchange/set_choice.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>  // std::getenv
#include <thread>
#include <vector>

#include "intsort/sequences/exchange_passes.hpp"
#include "sequences/exchange/kernels.hpp"

namespace intsort {
namespace {

TEST(WidestInstructionSet, IsTheLastOneThatCanRun) {
  const instruction_set fastest = widest_instruction_set();
  EXPECT_TRUE(can_run(fastest));
  for (const instruction_set_path& path : instruction_set_paths()) {
    if (path.set > fastest) {
      EXPECT_FALSE(can_run(path.set)) << path.name;
    }
  }
  EXPECT_TRUE(can_run(instruction_set::portable));
}

// The suite also runs on an emulated processor, whose preset names the set it must pick there: a
// processor model that the emulator ignored would otherwise test the host's paths twice.
TEST(WidestInstructionSet, IsTheOneThePresetExpects) {
  const char* const expected = std::getenv("INTSORT_EXPECTED_FASTEST");
  if (expected == nullptr) GTEST_SKIP() << "INTSORT_EXPECTED_FASTEST is not set";
  EXPECT_STREQ(name(widest_instruction_set()), expected);
}

// The measured choice takes whichever candidate runs its stretches fastest: each in turn is made
// the fastest through the timer that the measurement reads. The sort takes the measured set from
// MEASURED_SET_FROM values on, and a forced set before it.
TEST(MeasuredInstructionSet, TakesTheSetWhoseStretchesRunFastest) {
  std::vector<instruction_set> candidates;
  for (const instruction_set_path& path : instruction_set_paths()) {
    if (can_run(path.set) && detail::kernels_of(path.set).stretch_piece != nullptr) {
      candidates.push_back(path.set);
      EXPECT_GT(detail::stretch_seconds(path.set), 0.0) << path.name;
    }
  }
  for (const instruction_set fast : candidates) {
    // Static, for the timer is a plain function.
    static instruction_set favoured;
    favoured = fast;
    detail::stretch_timer = [](instruction_set set) { return set == favoured ? 1e-9 : 2e-9; };
    EXPECT_EQ(detail::choose_instruction_set(), fast) << name(fast);
  }
  detail::stretch_timer = detail::stretch_seconds;
  const instruction_set measured = measured_instruction_set();
  EXPECT_TRUE(can_run(measured));
  if (!candidates.empty()) {
    EXPECT_NE(std::ranges::find(candidates, measured), candidates.end());
  }
  EXPECT_EQ(sort_instruction_set(MEASURED_SET_FROM), measured);
  EXPECT_EQ(sort_instruction_set(MEASURED_SET_FROM - 1), widest_instruction_set());
  const scoped_instruction_set forced(instruction_set::portable);
  EXPECT_EQ(sort_instruction_set(MEASURED_SET_FROM), instruction_set::portable);
}

TEST(ScopedInstructionSet, ChoosesTheSortsPathWhileItLives) {
  EXPECT_EQ(sort_instruction_set(), widest_instruction_set());
  {
    const scoped_instruction_set outer(instruction_set::portable);
    EXPECT_EQ(sort_instruction_set(), instruction_set::portable);
    {
      const scoped_instruction_set inner(widest_instruction_set());
      EXPECT_EQ(sort_instruction_set(), widest_instruction_set());
    }
    EXPECT_EQ(sort_instruction_set(), instruction_set::portable);
  }
  EXPECT_EQ(sort_instruction_set(), widest_instruction_set());
}

// A sort on another thread sees a scope that this thread makes and ends while it runs: under
// ThreadSanitizer, a choice kept where threads cannot share it safely fails here.
TEST(ScopedInstructionSet, ReachesSortsOnOtherThreads) {
  const instruction_set fastest = widest_instruction_set();
  if (fastest == instruction_set::portable) GTEST_SKIP() << "only plain C++ runs here";
  std::atomic<bool> forced_seen = false;
  std::thread sort_thread([&forced_seen] {
    while (sort_instruction_set() != instruction_set::portable) std::this_thread::yield();
    forced_seen = true;
    while (sort_instruction_set() == instruction_set::portable) std::this_thread::yield();
  });
  {
    const scoped_instruction_set forced(instruction_set::portable);
    while (!forced_seen) std::this_thread::yield();
  }
  sort_thread.join();
  EXPECT_EQ(sort_instruction_set(), fastest);
}

}  // namespace
}  // namespace intsort
