#include "intsort/sequences/exchange_passes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>  // std::abs
#include <cstdint>
#include <cstdlib>  // std::getenv
#include <functional>
#include <iterator>  // std::back_inserter
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "sequences/exchange/block_plan.hpp"
#include "sequences/exchange/geometry.hpp"
#include "sequences/exchange/grid_shape.hpp"
#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/kernels_of_shape.hpp"
#include "sequences/exchange/pass_runner.hpp"
#include "sequences/exchange/piece_kinds.hpp"
#include "sequences/exchange/set_choice.hpp"
#include "sequences/exchange/stretch_piece.hpp"
#include "sequences/exchange/wave.hpp"
#include "tests/support/emulated_shapes.hpp"
#include "tests/support/plain_exchange.hpp"
#include "tests/support/shared_blocks.hpp"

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

// A way to run passes [first, last) over values[0, count): an instruction-set path, with its
// scratch buffer or without one, or a vector path's shapes on emulated lanes.
struct passes_under_test {
  std::string name;
  std::function<void(std::int32_t*, std::int32_t, std::int32_t, std::int32_t)> run;
  bool runnable;  // cppcheck-suppress unusedStructMember ; read by the fixture's SetUp
};

// GoogleTest names a row by its name, not by its bytes.
void PrintTo(const passes_under_test& row, std::ostream* out) { *out << row.name; }

std::vector<passes_under_test> instruction_set_rows() {
  std::vector<passes_under_test> rows;
  for (const instruction_set_path& path : instruction_set_paths()) {
    const instruction_set set = path.set;
    rows.push_back({path.name,
                    [set](std::int32_t* values, std::int32_t count, std::int32_t first,
                          std::int32_t last) { exchange_passes(values, count, first, last, set); },
                    can_run(set)});
    // As when the scratch buffer cannot be had.
    rows.push_back(
        {std::string(path.name) + "_without_scratch",
         [set](std::int32_t* values, std::int32_t count, std::int32_t first, std::int32_t last) {
           detail::kernels_of(set).wave(values, count, first, last);
         },
         can_run(set)});
  }
  return rows;
}

// Every code shape of every vector set in the list, with its passes run as exchange_passes runs
// them.
template <instruction_set Set>
void add_emulated_shapes(std::vector<passes_under_test>& rows) {
  for (const testing::emulated_shape& shape : testing::emulated_shapes<Set>()) {
    rows.push_back({std::string(name(Set)) + "_" + shape.code,
                    [kernels = shape.kernels](std::int32_t* values, std::int32_t count,
                                              std::int32_t first, std::int32_t last) {
                      detail::pass_runner(kernels, values, count, 1).run(first, last);
                    },
                    true});
  }
}

std::vector<passes_under_test> emulated_rows() {
  std::vector<passes_under_test> rows;
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define INTSORT_EMULATED(set_name, ...) add_emulated_shapes<instruction_set::set_name>(rows);
  INTSORT_INSTRUCTION_SETS(INTSORT_EMULATED)
#undef INTSORT_EMULATED
  return rows;
}

class ExchangePasses : public ::testing::TestWithParam<passes_under_test> {
 protected:
  void SetUp() override {
    if (!GetParam().runnable) GTEST_SKIP() << "this processor or build lacks the path";
  }
  static void run(std::int32_t* values, std::int32_t count, std::int32_t first, std::int32_t last) {
    GetParam().run(values, count, first, last);
  }
};

TEST_P(ExchangePasses, FirstKPassesLeaveWhatThePlainLoopLeaves) {
  for (const array_case& row : array_cases()) {
    const auto count = static_cast<std::int32_t>(row.values.size());
    values_t expected = row.values;
    for (std::int32_t k = 0; k <= count; ++k) {
      values_t actual = row.values;
      run(actual.data(), count, 0, k);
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
      run(actual.data(), count, k, count + 5);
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
    run(r.values.data(), r.count, r.first, r.last);
    EXPECT_EQ(r.values, r.expected) << r.what;
  }
  for (const std::int32_t count : {0, -1, MIN}) {
    // A null block shows that no element is accessed.
    run(nullptr, count, 0, 5);
  }
}

const auto ROW_NAME = [](const auto& row) { return row.param.name; };
INSTANTIATE_TEST_SUITE_P(EveryInstructionSet, ExchangePasses,
                         ::testing::ValuesIn(instruction_set_rows()), ROW_NAME);
// The wave shapes run by the vector paths, on any processor: also those of a set it lacks, and
// those of 32-bit code in a 64-bit build.
INSTANTIATE_TEST_SUITE_P(EmulatedLanes, ExchangePasses, ::testing::ValuesIn(emulated_rows()),
                         ROW_NAME);

// Where to split a sort of `count` values with `kernels` on `threads` threads: its ends, and one
// pass either side of the first block's end, the second's, and the hand-over to the wave.
std::vector<std::int32_t> seams(const detail::path_kernels& kernels, std::int32_t count,
                                std::int32_t threads) {
  std::vector<std::int32_t> splits = {0, count};
  std::int32_t first = 0;
  for (int block = 0; first < count - 1; ++block) {
    const std::int32_t passes = detail::plan_block(kernels, count - first, threads).passes;
    if (block < 2 || passes == 0) {
      std::ranges::copy_if(std::array{first - 1, first, first + 1}, std::back_inserter(splits),
                           [count](std::int32_t k) { return k > 0 && k < count; });
    }
    if (passes == 0) break;
    first += passes;
  }
  std::ranges::sort(splits);
  return splits;
}

// A sort long enough for blocks, split at the seams of its blocks: the passes before the split and
// after it must leave exactly what the plain loop leaves. Each set's own kernels, with blocks of
// stretches from the fewest values their rule allows, so that a short sort has them too, on one
// thread, and waves shared by up to three, down to ranges of 64 values.
TEST(ExchangePassesInBlocks, SplitAtEverySeamLeavesWhatThePlainLoopLeaves) {
  constexpr std::int32_t COUNT = 12000;
  std::mt19937 engine(7);
  std::uniform_int_distribution<std::int32_t> wide(MIN, MAX);
  values_t start(COUNT);
  std::ranges::generate(start, [&] { return wide(engine); });
  start[17] = MAX;
  start[4000] = MIN;
  values_t sorted = start;
  testing::plain_exchange_passes(sorted.data(), COUNT, 0, COUNT);
  for (const instruction_set_path& path : instruction_set_paths()) {
    detail::path_kernels kernels = detail::kernels_of(path.set);
    if (!can_run(path.set) || kernels.stretch_piece == nullptr) continue;
    kernels.fewest_values = 0;
    kernels.fewest_wave_range = 64;
    kernels.fewest_stretch_range = 64;
    kernels.wave_speed = 1.0;
    kernels.fewest_values_for_threads = 0;
    for (const std::int32_t threads : {1, 3}) {
      const detail::block_plan plan = detail::plan_block(kernels, COUNT, threads);
      ASSERT_GT(plan.passes, 0) << path.name << " runs no block on " << COUNT << " values";
      ASSERT_EQ(plan.members > 1, threads > 1) << path.name << ", " << threads << " threads";
      values_t plain = start;
      std::int32_t plain_passes = 0;
      for (const std::int32_t split : seams(kernels, COUNT, threads)) {
        testing::plain_exchange_passes(plain.data(), COUNT, plain_passes, split);
        plain_passes = split;
        values_t actual = start;
        detail::pass_runner(kernels, actual.data(), COUNT, threads).run(0, split);
        ASSERT_EQ(actual, plain) << path.name << ", passes before " << split << ", " << threads
                                 << " threads";
        detail::pass_runner(kernels, actual.data(), COUNT, threads).run(split, COUNT);
        ASSERT_EQ(actual, sorted) << path.name << ", passes from " << split << ", " << threads
                                  << " threads";
      }
    }
  }
}

// A set's blocks start where its row says, and its sorts in blocks too.
TEST(ExchangePassesInBlocks, BlocksRunFromTheFewestValuesOfTheSetsRow) {
  for (const instruction_set_path& path : instruction_set_paths()) {
    const detail::path_kernels& kernels = detail::kernels_of(path.set);
    if (kernels.stretch_piece == nullptr || kernels.fewest_values < 2) continue;
    EXPECT_EQ(detail::plan_block(kernels, kernels.fewest_values - 1, 1).passes, 0) << path.name;
    EXPECT_GT(detail::plan_block(kernels, kernels.fewest_values, 1).passes, 0) << path.name;
    EXPECT_EQ(block_passes(path.set, kernels.fewest_values - 1), kernels.wave_passes) << path.name;
    EXPECT_EQ(block_passes(path.set, kernels.fewest_values),
              detail::plan_block(kernels, kernels.fewest_values, 1).passes)
        << path.name;
  }
}

}  // namespace
}  // namespace intsort
