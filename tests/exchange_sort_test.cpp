#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "intsort/sequences/exchange_passes.hpp"
#include "intsort/sequences/int_array.hpp"
#include "sequences/exchange/block_plan.hpp"
#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/pass_runner.hpp"
#include "tests/support/sort_check.hpp"

namespace intsort {
namespace {

TEST(ExchangeSort, SortsAscendingInPlaceAndGivesBackTheCount) {
  testing::expect_sorts_every_case_like_std(
      [](std::int32_t* values, std::int32_t count) {
        int_array array{values, count};
        const std::int32_t result = exchange_sort(array);
        EXPECT_EQ(array.data, values);
        EXPECT_EQ(array.count, count);
        return result;
      },
      std::ranges::less{}, [](std::int32_t*, std::int32_t count) { return count; });
}

TEST(ExchangeSort, TouchesOnlyTheFirstCountValues) {
  std::vector<std::int32_t> values = {3, 1, 2};
  int_array array{values.data(), 2};
  EXPECT_EQ(exchange_sort(array), 2);
  EXPECT_EQ(values, (std::vector<std::int32_t>{1, 3, 2}));
}

TEST(ExchangeSort, CountOfZeroOrLessTouchesNothing) {
  for (const std::int32_t count : {0, -5, std::numeric_limits<std::int32_t>::min()}) {
    // A null block shows that no element is accessed.
    int_array array{nullptr, count};
    EXPECT_EQ(exchange_sort(array), count);
    EXPECT_EQ(array.data, nullptr);
  }
}

// The compare-exchanges made after each block of a sort of `count` values on the set in force,
// as the kernels it runs on plan its blocks.
std::vector<std::int64_t> blocks_done(std::int32_t count) {
  const auto still_to_make = [count](std::int64_t first) {
    const std::int64_t rest = count - first;
    return rest > 1 ? rest * (rest - 1) / 2 : 0;
  };
  detail::pass_runner runner(detail::sort_kernels(count), nullptr, 0, 1);
  std::vector<std::int64_t> done;
  for (std::int64_t first = 0; first < count - 1;) {
    first = std::min<std::int64_t>(
        first + runner.block_passes(static_cast<std::int32_t>(count - first)), count);
    done.push_back(still_to_make(0) - still_to_make(first));
  }
  return done;
}

// The sort on the set in force, each path's own blocks reported as they end: the same result on
// every path, and a report after each block with the compare-exchanges made so far. Since the
// paths' blocks differ, the reports also show that the forced set is the one that ran. A block
// that runs long gives estimates between: no report goes back.
TEST(ExchangeSortInBlocks, SortsOnTheForcedSetAndReportsEveryBlock) {
  for (const instruction_set_path& path : instruction_set_paths()) {
    if (!can_run(path.set)) continue;
    const scoped_instruction_set forced(path.set);
    for (const std::int32_t count : {2, 3, block_passes(path.set, 1000), 1000, 20000}) {
      std::vector<std::int32_t> values(static_cast<std::size_t>(count));
      for (std::int32_t i = 0; i < count; ++i)
        values[static_cast<std::size_t>(i)] = (i * 7919) % 1009 - 500;
      std::vector<std::int32_t> expected = values;
      std::ranges::sort(expected);
      std::vector<std::int64_t> reported;
      const std::int64_t total = std::int64_t{count} * (count - 1) / 2;
      int_array array{values.data(), count};
      EXPECT_EQ(exchange_sort(array,
                              [&](std::int64_t done, std::int64_t all, const sort_run&) {
                                EXPECT_EQ(all, total);
                                reported.push_back(done);
                              }),
                count);
      EXPECT_EQ(values, expected) << path.name << ", " << count << " values";
      EXPECT_TRUE(std::ranges::is_sorted(reported)) << path.name << ", " << count << " values";
      EXPECT_TRUE(std::ranges::includes(reported, blocks_done(count)))
          << path.name << ", " << count << " values";
      EXPECT_EQ(reported.back(), total) << path.name << ", " << count << " values";
    }
  }
}

// A block that one thread runs as a grid of several pieces tells how far it is before it ends,
// whatever the clock says: the first piece done is reported at once, so a status line moves
// within the first block, however long it runs. On every set whose stretches begin at
// a count that a test sorts quickly.
TEST(ExchangeSortProgress, ABlockOfSeveralPiecesReportsBeforeItEnds) {
  constexpr std::int32_t MOST_VALUES = 20000;
  bool tried = false;
  for (const instruction_set_path& path : instruction_set_paths()) {
    if (!can_run(path.set)) continue;
    const detail::path_kernels& kernels = detail::kernels_of(path.set);
    const std::int32_t count = std::max(kernels.fewest_values, 4000);
    const detail::block_plan plan = detail::plan_block(kernels, count, 1);
    if (count > MOST_VALUES || plan.kind != detail::piece_kind::stretches ||
        (plan.ranges == 1 && plan.passes <= plan.go_passes)) {
      continue;
    }
    tried = true;
    const scoped_instruction_set forced(path.set);
    std::vector<std::int32_t> values(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
      values[static_cast<std::size_t>(i)] = (i * 7919) % 1009 - 500;
    std::vector<std::int64_t> reported;
    int_array array{values.data(), count};
    exchange_sort(
        array, [&](std::int64_t done, std::int64_t, const sort_run&) { reported.push_back(done); });
    const std::int64_t first_block = blocks_done(count).front();
    EXPECT_TRUE(std::ranges::any_of(
        reported, [first_block](std::int64_t done) { return done > 0 && done < first_block; }))
        << path.name << ", " << count << " values";
  }
  if (!tried)
    GTEST_SKIP() << "no set here runs stretches in pieces below " << MOST_VALUES << " values";
}

TEST(ExchangeSortProgress, ReportsNothingBelowTwoValues) {
  for (const std::int32_t count : {1, 0, -5, std::numeric_limits<std::int32_t>::min()}) {
    std::vector<std::int32_t> values = {4};
    int_array array{count > 0 ? values.data() : nullptr, count};
    EXPECT_EQ(
        exchange_sort(array, [](std::int64_t, std::int64_t, const sort_run&) { ADD_FAILURE(); }),
        count);
    EXPECT_EQ(values, std::vector<std::int32_t>{4});
  }
}

}  // namespace
}  // namespace intsort
