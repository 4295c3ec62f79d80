// The grid of pieces that a block runs: every set's kernels and every vector set's shapes on
// emulated lanes, on one thread and shared, leave what the plain loop leaves, and a grid's ranges
// cut any count into equal ranges of whole units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>  // std::abs
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "intsort/sequences/exchange_passes.hpp"
#include "sequences/exchange/block_plan.hpp"
#include "sequences/exchange/grid_shape.hpp"
#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/pass_runner.hpp"
#include "sequences/exchange/piece_kinds.hpp"
#include "tests/support/emulated_shapes.hpp"
#include "tests/support/plain_exchange.hpp"
#include "tests/support/shared_blocks.hpp"

namespace intsort {
namespace {

using values_t = std::vector<std::int32_t>;
constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();
const auto ROW_NAME = [](const auto& row) { return row.param.name; };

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
  for (const testing::emulated_shape& shape : testing::emulated_shapes<Set>())
    rows.push_back({std::string(name(Set)) + "_emulated_" + shape.code, shape.kernels, true});
}

// The shapes with stretches whose pieces one thread runs one at a time, on emulated lanes, with
// their pieces run two at a time instead, as a shape that pairs them runs them.
template <instruction_set Set>
void add_paired_rows(std::vector<block_under_test>& rows) {
  for (const testing::emulated_shape& shape : testing::emulated_shapes<Set>()) {
    if (shape.pair == nullptr || shape.kernels.stretch_pair != nullptr) continue;
    detail::path_kernels paired = shape.kernels;
    paired.stretch_pair = shape.pair;
    rows.push_back({std::string(name(Set)) + "_emulated_" + shape.code + "_paired", paired, true});
  }
}

// The rows of every set of the list: add_block_rows', or with `paired`, add_paired_rows'.
std::vector<block_under_test> rows_of_every_set(bool paired) {
  std::vector<block_under_test> rows;
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define INTSORT_ROWS(set_name, ...)                   \
  if (paired) {                                       \
    add_paired_rows<instruction_set::set_name>(rows); \
  } else {                                            \
    add_block_rows<instruction_set::set_name>(rows);  \
  }
  INTSORT_INSTRUCTION_SETS(INTSORT_ROWS)
#undef INTSORT_ROWS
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
void check_stretches(detail::path_kernels kernels) {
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

TEST_P(PieceGrid, StretchesRunThePassesAsThePlainLoopDoes) { check_stretches(GetParam().kernels); }

// The same, with each shape's pieces paired (add_paired_rows).
class PairedPieces : public PieceGrid {};
TEST_P(PairedPieces, StretchesRunThePassesAsThePlainLoopDoes) {
  check_stretches(GetParam().kernels);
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

INSTANTIATE_TEST_SUITE_P(EveryShape, PieceGrid, ::testing::ValuesIn(rows_of_every_set(false)),
                         ROW_NAME);
INSTANTIATE_TEST_SUITE_P(EveryShape, PairedPieces, ::testing::ValuesIn(rows_of_every_set(true)),
                         ROW_NAME);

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

}  // namespace
}  // namespace intsort
