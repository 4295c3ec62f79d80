#include "sequences/exchange_passes.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/plain_exchange.hpp"

namespace intsort {
namespace {

using values_t = std::vector<std::int32_t>;
constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();

struct array_case {
  std::string name;
  values_t values;
};

// Sorted, reversed, all equal, the extremes, and random values with and without ties, at sizes
// that fall short of, fill and overrun the waves of passes that the vector paths run at once.
std::vector<array_case> array_cases() {
  std::mt19937 engine(20261221);
  std::uniform_int_distribution<std::int32_t> wide(MIN, MAX);
  std::uniform_int_distribution<std::int32_t> narrow(-3, 3);
  std::vector<array_case> cases;
  for (const std::int32_t size : {0, 1, 2, 3, 9, 40, 150, 420}) {
    const auto each = [&](const std::string& name, auto value_at) {
      array_case row{name + " " + std::to_string(size), {}};
      for (std::int32_t i = 0; i < size; ++i) row.values.push_back(value_at(i));
      cases.push_back(std::move(row));
    };
    each("random", [&](std::int32_t) { return wide(engine); });
    each("ties", [&](std::int32_t) { return narrow(engine); });
    if (size > 150) continue;  // the larger size is for the waves' seams, on random values
    each("sorted", [](std::int32_t i) { return i - 20; });
    each("reversed", [size](std::int32_t i) { return size - i; });
    each("all equal", [](std::int32_t) { return 7; });
    each("extremes", [](std::int32_t i) { return (i % 3 == 0) ? MAX : (i % 3 == 1 ? MIN : 0); });
    each("greatest", [](std::int32_t) { return MAX; });
    each("least", [](std::int32_t) { return MIN; });
  }
  return cases;
}

class ExchangePasses : public ::testing::TestWithParam<instruction_set> {
 protected:
  void SetUp() override {
    if (!can_run(GetParam())) GTEST_SKIP() << "this processor or build lacks the path";
  }
};

TEST_P(ExchangePasses, FirstKPassesLeaveWhatThePlainLoopLeaves) {
  for (const array_case& row : array_cases()) {
    const auto count = static_cast<std::int32_t>(row.values.size());
    values_t expected = row.values;
    for (std::int32_t k = 0; k <= count; ++k) {
      values_t actual = row.values;
      exchange_passes(actual.data(), count, 0, k, GetParam());
      ASSERT_EQ(actual, expected) << row.name << ", first " << k << " passes";
      testing::plain_exchange_passes(expected.data(), count, k, k + 1);
    }
  }
}

TEST_P(ExchangePasses, LaterPassesGoOnFromWhereThePlainLoopStopped) {
  for (const array_case& row : array_cases()) {
    const auto count = static_cast<std::int32_t>(row.values.size());
    values_t sorted = row.values;
    testing::plain_exchange_passes(sorted.data(), count, 0, count);
    values_t state = row.values;
    for (std::int32_t k = 0; k <= count; ++k) {
      // Also asks for passes past the count, which have nothing to compare.
      values_t actual = state;
      exchange_passes(actual.data(), count, k, count + 5, GetParam());
      ASSERT_EQ(actual, sorted) << row.name << ", passes from " << k;
      testing::plain_exchange_passes(state.data(), count, k, k + 1);
    }
  }
}

TEST_P(ExchangePasses, TouchesNothingOutsideTheCountOrThePasses) {
  struct row {
    const char* what;
    values_t values;
    std::int32_t count;
    std::int32_t first;
    std::int32_t last;
    values_t expected;
  };
  const std::vector<row> rows = {
      {"values past the count", {3, 1, 2, MIN}, 3, 0, 3, {1, 2, 3, MIN}},
      {"no passes", {3, 1, 2}, 3, 1, 1, {3, 1, 2}},
      {"passes reversed", {3, 1, 2}, 3, 2, 1, {3, 1, 2}},
      {"passes after the last value", {3, 1, 2}, 3, 3, 9, {3, 1, 2}},
      {"a middle pass alone", {9, 3, 1, 2}, 4, 1, 2, {9, 1, 3, 2}},
  };
  for (row r : rows) {
    exchange_passes(r.values.data(), r.count, r.first, r.last, GetParam());
    EXPECT_EQ(r.values, r.expected) << r.what;
  }
  for (const std::int32_t count : {0, -1, MIN}) {
    // A null block shows that no element is accessed.
    exchange_passes(nullptr, count, 0, 5, GetParam());
  }
}

INSTANTIATE_TEST_SUITE_P(EveryInstructionSet, ExchangePasses,
                         ::testing::ValuesIn(ALL_INSTRUCTION_SETS),
                         [](const auto& path) { return std::string(name(path.param)); });

TEST(FastestInstructionSet, IsTheLastOneThatCanRun) {
  const instruction_set fastest = fastest_instruction_set();
  EXPECT_TRUE(can_run(fastest));
  for (const instruction_set set : ALL_INSTRUCTION_SETS) {
    if (static_cast<int>(set) > static_cast<int>(fastest)) {
      EXPECT_FALSE(can_run(set)) << name(set);
    }
  }
  EXPECT_TRUE(can_run(instruction_set::portable));
}

}  // namespace
}  // namespace intsort
