#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "tests/support/orderings.hpp"

namespace intsort::testing {

// Runs `sort(values, count)` on a copy of the row's values and checks the result against
// std::ranges::sort with `order`, and that the sort gave back `expected_result(values, count)`.
template <class Sort, class Order, class Result>
void expect_sorts_like_std(const ordering_case& row, Sort sort, Order order,
                           Result expected_result) {
  std::vector<std::int32_t> values = row.values;
  const auto count = static_cast<std::int32_t>(values.size());
  EXPECT_EQ(sort(values.data(), count), expected_result(values.data(), count)) << row.name;
  std::vector<std::int32_t> expected = row.values;
  std::ranges::sort(expected, order);
  EXPECT_EQ(values, expected) << row.name;
}

// The ordering table and a seeded random sweep, each row checked as above.
template <class Sort, class Order, class Result>
void expect_sorts_every_case_like_std(Sort sort, Order order, Result expected_result) {
  for (const ordering_case& row : ordering_cases()) {
    expect_sorts_like_std(row, sort, order, expected_result);
  }
  for (const ordering_case& row : random_cases(64, 20261221)) {
    expect_sorts_like_std(row, sort, order, expected_result);
  }
}

}  // namespace intsort::testing
