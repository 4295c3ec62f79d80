#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "sequences/int_array.hpp"
#include "tests/support/orderings.hpp"

namespace intsort {
namespace {

void expect_sorts(const testing::ordering_case& row) {
  std::vector<std::int32_t> values = row.values;
  int_array array{values.data(), static_cast<std::int32_t>(values.size())};
  EXPECT_EQ(exchange_sort(array), array.count) << row.name;
  EXPECT_EQ(array.data, values.data()) << row.name;
  std::vector<std::int32_t> expected = row.values;
  std::ranges::sort(expected);
  EXPECT_EQ(values, expected) << row.name;
}

TEST(ExchangeSort, SortsEveryOrderingAscending) {
  for (const testing::ordering_case& row : testing::ordering_cases()) expect_sorts(row);
}

TEST(ExchangeSort, SortsRandomArraysAscending) {
  for (const testing::ordering_case& row : testing::random_cases(64, 20261221)) expect_sorts(row);
}

TEST(ExchangeSort, TouchesOnlyTheFirstCountValues) {
  std::vector<std::int32_t> values = {3, 1, 2};
  int_array array{values.data(), 2};
  EXPECT_EQ(exchange_sort(array), 2);
  EXPECT_EQ(values, (std::vector<std::int32_t>{1, 3, 2}));
}

TEST(ExchangeSort, CountOfZeroOrLessTouchesNothing) {
  for (const std::int32_t count : {0, -5, INT32_MIN}) {
    // A null block shows that no element is accessed.
    int_array array{nullptr, count};
    EXPECT_EQ(exchange_sort(array), count);
    EXPECT_EQ(array.data, nullptr);
  }
}

}  // namespace
}  // namespace intsort
