// The exchange sort where the heap cannot give the scratch buffers that its blocks run in: the
// copies of the values that a shared block's pieces move between, the one that a block of
// stretches lays the values out in, or the slots that the gos' stages wait in. A shared block
// then runs in one copy, each piece by one member, and without any, its passes run as the wave on
// one thread; the values end as the plain loop leaves them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "intsort/sequences/exchange_passes.hpp"
#include "sequences/exchange/block_plan.hpp"
#include "sequences/exchange/pass_runner.hpp"
#include "sequences/exchange/scratch.hpp"
#include "tests/support/plain_exchange.hpp"
#include "tests/support/shared_blocks.hpp"

// A request that the heap cannot meet answers null under the sanitizers too, as it does without
// them, rather than ending the process with a report.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_options();
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace intsort {
namespace {

using values_t = std::vector<std::int32_t>;

// Sizes that no heap meets: the most a buffer may hold and one more, bytes within the alignment
// of SIZE_MAX, which the runtimes' aligned allocations would wrap to a small block, and values
// whose bytes a size_t cannot count.
TEST(GridScratch, ABufferTheHeapCannotGiveIsNull) {
  // The largest size let through leaves room for what the runtimes add to it, a page of
  // bookkeeping and the alignment twice over, whatever the heap under test would refuse itself.
  constexpr std::size_t ADDED_BYTES = 4096 + 2 * detail::SCRATCH_ALIGNMENT_BYTES;
  EXPECT_LE(detail::most_scratch_values, (SIZE_MAX - ADDED_BYTES) / sizeof(std::int32_t));
  for (const std::size_t values : {detail::most_scratch_values, detail::most_scratch_values + 1,
                                   SIZE_MAX / sizeof(std::int32_t), SIZE_MAX}) {
    EXPECT_EQ(detail::allocate_scratch(values), nullptr) << values << " values";
  }
}

// Lowers the most values a scratch buffer may hold while it lives.
class scratch_limit {
 public:
  explicit scratch_limit(std::size_t values) : previous_(detail::most_scratch_values) {
    detail::most_scratch_values = values;
  }
  ~scratch_limit() { detail::most_scratch_values = previous_; }
  scratch_limit(const scratch_limit&) = delete;
  scratch_limit& operator=(const scratch_limit&) = delete;

 private:
  std::size_t previous_;
};

values_t random_values(std::int32_t count) {
  std::mt19937 engine(20261225);
  std::uniform_int_distribution<std::int32_t> wide(INT32_MIN, INT32_MAX);
  values_t values(static_cast<std::size_t>(count));
  std::ranges::generate(values, [&] { return wide(engine); });
  return values;
}

// No scratch at all, room for one copy of the values and the stages but not for four copies, and
// no limit: on one thread and on three, through the sort as the program calls it, the block
// runner's passes and one block of its own, as the plan makes it for these values.
TEST(GridScratch, BlocksWithoutTheirScratchLeaveWhatThePlainLoopLeaves) {
  detail::path_kernels kernels;
  if (testing::shared_block_kernels(kernels) == nullptr) GTEST_SKIP() << "no set here has blocks";
  constexpr std::int32_t MEMBERS = 3;
  // Not a whole number of vectors, as the rows of stretches are.
  const std::int32_t count = testing::count_sharing_a_block(kernels, MEMBERS) + 5;
  ASSERT_GT(count, 5);
  const auto values = static_cast<std::size_t>(count);
  const values_t start = random_values(count);
  values_t sorted = start;
  std::ranges::sort(sorted);
  struct row {
    const char* name;
    std::size_t limit;
  };
  for (const row& r : {row{"no scratch", 0}, row{"one copy, not four", 4 * values - 1},
                       row{"no limit", SIZE_MAX}}) {
    const scratch_limit limit(r.limit);
    for (const std::int32_t threads : {1, MEMBERS}) {
      const std::string where = std::string(r.name) + ", " + std::to_string(threads) + " threads";
      const detail::block_plan plan = detail::plan_block(kernels, count, threads);
      ASSERT_GT(plan.passes, 0) << where << ": the plan runs no block";
      ASSERT_EQ(plan.members, threads) << where;
      values_t first_passes = start;
      testing::plain_exchange_passes(first_passes.data(), count, 0, plan.passes);
      values_t sort = start;
      exchange_passes(sort.data(), count, 0, count, widest_instruction_set(), threads);
      EXPECT_EQ(sort, sorted) << where << ", exchange_passes";
      values_t run = start;
      detail::pass_runner(kernels, run.data(), count, threads).run(0, count);
      EXPECT_EQ(run, sorted) << where << ", the runner's passes";
      values_t block = start;
      detail::pass_runner(kernels, block.data(), count, threads).run_block(0, plan);
      EXPECT_EQ(block, first_passes) << where << ", one block";
    }
  }
}

}  // namespace
}  // namespace intsort
