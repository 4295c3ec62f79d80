#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "sequences/int_array.hpp"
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

}  // namespace
}  // namespace intsort
