#include "intsort/util/int_block.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace intsort {
namespace {

TEST(AllocateIntBlock, RefusesCountsWhoseSizeDoesNotFitIn32Bits) {
  for (const std::int32_t count : {MAX_BLOCK_COUNT + 1, std::numeric_limits<std::int32_t>::max()}) {
    std::int32_t* block = reinterpret_cast<std::int32_t*>(1);
    EXPECT_FALSE(allocate_int_block(count, block)) << count;
    EXPECT_EQ(block, nullptr) << count;
  }
}

// The largest count is refused only when the heap cannot supply its block: on a 64-bit platform
// the 4 GiB are reserved but never touched, on a 32-bit one they do not exist.
TEST(AllocateIntBlock, TakesTheLargestCountWhereMemorySuffices) {
  std::int32_t* block = nullptr;
  const bool taken = allocate_int_block(MAX_BLOCK_COUNT, block);
  if constexpr (sizeof(void*) < 8) {
    EXPECT_FALSE(taken);
    EXPECT_EQ(block, nullptr);
  } else {
    ASSERT_TRUE(taken);
    ASSERT_NE(block, nullptr);
    // Both ends are the block's own: the sanitizers report a write past a block.
    block[0] = 1;
    block[MAX_BLOCK_COUNT - 1] = 2;
  }
  std::free(block);
}

TEST(AllocateIntBlock, NegativeCountAsksForNothing) {
  for (const std::int32_t count : {-1, std::numeric_limits<std::int32_t>::min()}) {
    std::int32_t* block = reinterpret_cast<std::int32_t*>(1);
    EXPECT_TRUE(allocate_int_block(count, block)) << count;
    EXPECT_EQ(block, nullptr) << count;
  }
}

TEST(AllocateIntBlock, GivesAWritableBlockOfTheCount) {
  for (const std::int32_t count : {0, 1, 1000}) {
    std::int32_t* block = nullptr;
    ASSERT_TRUE(allocate_int_block(count, block)) << count;
    for (std::int32_t i = 0; i < count; ++i) block[i] = i;
    std::free(block);
  }
}

}  // namespace
}  // namespace intsort
