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
#include "tests/support/emulated_lanes.hpp"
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

// The kernels of one code shape of a set, on emulated lanes.
template <std::size_t Width, detail::code_shape Shape>
detail::path_kernels emulated_kernels() {
  using lanes = testing::emulated_lanes<Width>;
  detail::stretch_piece_kernel stretch_piece = nullptr;
  if constexpr (Shape.levels > 0)
    stretch_piece = detail::exchange_stretches<lanes, Shape.levels>::run_piece;
  using wave = detail::exchange_wave<lanes, Shape.wave>;
  return detail::kernels_of_shape<Width>(Shape, wave::run, wave::run_piece, stretch_piece);
}

// One code shape of a set on emulated lanes: the code it is for, "x86_64" or "x86_32", and its
// kernels. Both read by the rows made of it.
struct emulated_shape {
  std::string code;              // cppcheck-suppress unusedStructMember
  detail::path_kernels kernels;  // cppcheck-suppress unusedStructMember
};

// Both code shapes of a vector set, for x86-64 and for 32-bit code, whichever this build runs, on
// emulated lanes; none for a set of one lane.
template <instruction_set Set>
std::vector<emulated_shape> emulated_shapes() {
  constexpr detail::path_geometry GEOMETRY = detail::geometry_of(Set);
  if constexpr (GEOMETRY.width > 1) {
    return {{"x86_64", emulated_kernels<GEOMETRY.width, GEOMETRY.x86_64>()},
            {"x86_32", emulated_kernels<GEOMETRY.width, GEOMETRY.x86_32>()}};
  }
  return {};
}

// Every code shape of every vector set in the list, with its passes run as exchange_passes runs
// them.
template <instruction_set Set>
void add_emulated_shapes(std::vector<passes_under_test>& rows) {
  for (const emulated_shape& shape : emulated_shapes<Set>()) {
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

// The kernels of blocks: a set's own, or a code shape of a vector set on emulated lanes.
struct block_under_test {
  std::string name;
  detail::path_kernels kernels;  // cppcheck-suppress unusedStructMember ; read by the tests
  bool runnable;  // cppcheck-suppress unusedStructMember ; read by the fixture's SetUp
};

void PrintTo(const block_under_test& row, std::ostream* out) { *out << row.name; }

// Every set's own kernels and every vector set's shapes on emulated lanes.
template <instruction_set Set>
void add_block_rows(std::vector<block_under_test>& rows) {
  rows.push_back({name(Set), detail::kernels_of(Set), can_run(Set)});
  for (const emulated_shape& shape : emulated_shapes<Set>())
    rows.push_back({std::string(name(Set)) + "_emulated_" + shape.code, shape.kernels, true});
}

std::vector<block_under_test> block_rows() {
  std::vector<block_under_test> rows;
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define INTSORT_BLOCK_ROWS(set_name, ...) add_block_rows<instruction_set::set_name>(rows);
  INTSORT_INSTRUCTION_SETS(INTSORT_BLOCK_ROWS)
#undef INTSORT_BLOCK_ROWS
  return rows;
}

class PieceGrid : public ::testing::TestWithParam<block_under_test> {
 protected:
  void SetUp() override {
    if (!GetParam().runnable) GTEST_SKIP() << "this processor or build lacks the set";
  }
};

// Values that include the greatest and the least (the greatest is also what an empty stage
// holds), and ties.
values_t small_values(std::int32_t count, std::mt19937& engine) {
  std::uniform_int_distribution<std::int32_t> small(-4, 4);
  values_t values(static_cast<std::size_t>(count));
  for (std::int32_t& value : values) {
    const std::int32_t pick = small(engine);
    value = pick == 4 ? MAX : (pick == -4 ? MIN : pick);
  }
  return values;
}

// Blocks of stretches, on one thread and shared: counts that fill the rows exactly or leave
// values past the last whole stretch, ranges of the fewest rows a range may have (a cache line's
// values) and one range of all the values, gos of one group and of three, and passes that end
// inside a group, a go and a range, at their ends and just after, and at the last pass.
TEST_P(PieceGrid, StretchesRunThePassesAsThePlainLoopDoes) {
  detail::path_kernels kernels = GetParam().kernels;
  if (kernels.stretch_piece == nullptr) GTEST_SKIP() << "the set has no blocks of stretches";
  const std::int32_t width = kernels.width;
  const std::int32_t levels = kernels.levels;
  std::mt19937 engine(20261221);
  for (const std::int32_t fewest : {width, 1 << 20}) {
    kernels.fewest_stretch_range = fewest;
    for (const std::int32_t count : {width, 2 * width + 1, 6 * width - 1, 7 * width, 260}) {
      const values_t start = small_values(count, engine);
      for (const std::int32_t members : {1, 2, 3, 8}) {
        values_t actual = start;
        detail::pass_runner runner(kernels, actual.data(), count, members);
        for (const std::int32_t groups : {1, 3}) {
          const std::int32_t go = groups * levels;
          for (const std::int32_t passes : {1, levels - 1, levels + 1, go, go + 1, 2 * width,
                                            5 * go + 1, count / 2, count - 1}) {
            if (passes < 1 || passes >= count) continue;
            values_t expected = start;
            testing::plain_exchange_passes(expected.data(), count, 0, passes);
            std::ranges::copy(start, actual.begin());
            const detail::block_plan plan = testing::plan_of(
                kernels, count, detail::piece_kind::stretches, passes, members, go);
            runner.run_block(0, plan);
            ASSERT_EQ(actual, expected)
                << count << " values, " << passes << " passes in gos of " << plan.go_passes << ", "
                << plan.ranges << " ranges, " << members << " threads";
          }
        }
      }
    }
  }
}

// Waves shared by threads, their values cut into ranges of a value and more: counts of less than
// a go and of more than eight, and passes that end inside a go, at its end and just after, and
// at the last pass.
TEST_P(PieceGrid, WavesRunThePassesAsThePlainLoopDoes) {
  detail::path_kernels kernels = GetParam().kernels;
  const std::int32_t go = kernels.wave_passes;
  std::mt19937 engine(20261225);
  for (const std::int32_t fewest : {1, 5}) {
    kernels.fewest_wave_range = fewest;
    for (const std::int32_t count : {3, go + 1, 3 * go + 5, 9 * go + 7}) {
      const values_t start = small_values(count, engine);
      for (const std::int32_t members : {2, 3, 8}) {
        values_t actual = start;
        detail::pass_runner runner(kernels, actual.data(), count, members);
        for (const std::int32_t passes : {1, go - 1, go, go + 1, 8 * go + 1, count - 1}) {
          if (passes < 1 || passes >= count) continue;
          values_t expected = start;
          testing::plain_exchange_passes(expected.data(), count, 0, passes);
          std::ranges::copy(start, actual.begin());
          runner.run_block(
              0, testing::plan_of(kernels, count, detail::piece_kind::wave, passes, members, go));
          ASSERT_EQ(actual, expected) << count << " values, " << passes << " passes, " << members
                                      << " threads, ranges of " << fewest << " values or more";
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, PieceGrid, ::testing::ValuesIn(block_rows()), ROW_NAME);

// The ranges of counts up to the largest a sort takes, cut for as many members as threads ask:
// the first starts at 0 and the last ends at the count, each starts where the one before ends,
// on a whole number of the kind's unit, and none is more than a unit off an equal share.
TEST(PieceGridRanges, CutAnyCountIntoEqualRangesOfWholeUnits) {
  for (const instruction_set_path& path : instruction_set_paths()) {
    const detail::path_kernels& kernels = detail::kernels_of(path.set);
    for (const std::int32_t unit_of_kind :
         {detail::wave_pieces::range_unit(kernels), detail::stretch_pieces::range_unit(kernels)}) {
      const std::int64_t unit = unit_of_kind;
      for (const std::int32_t count : {MAX, MAX - 1, 35'800'000, 1000}) {
        for (const std::int32_t ranges : {1, 60, 64, 4 * 256}) {
          const detail::grid_shape grid{
              .count = count, .ranges = ranges, .range_unit = unit_of_kind};
          const std::string where = std::string(path.name) + ", " + std::to_string(count) +
                                    " values, " + std::to_string(ranges) + " ranges";
          const double share = static_cast<double>(count) / ranges;
          EXPECT_EQ(grid.range_start(0), 0) << where;
          EXPECT_EQ(grid.range_start(ranges), count) << where;
          for (std::int32_t range = 1; range < ranges; ++range) {
            const std::int64_t start = grid.range_start(range);
            ASSERT_EQ(start % unit, 0) << where << ", range " << range;
            ASSERT_LE(std::abs(static_cast<double>(start) - share * range),
                      2.0 * static_cast<double>(unit))
                << where << ", range " << range;
            ASSERT_GE(start, grid.range_start(range - 1)) << where << ", range " << range;
          }
        }
      }
    }
  }
}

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

// The measured choice takes whichever candidate runs its blocks fastest: each in turn is made the
// fastest through the timer that the measurement reads. The sort takes the measured set from
// MEASURED_SET_FROM values on, and a forced set before it.
TEST(MeasuredInstructionSet, TakesTheSetWhoseBlocksRunFastest) {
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
