/*
 * Checks a record's arithmetic, its initialisation, its printed form and the pair type its table
 * is made of. The record tests start from storage filled with a nonzero pattern, so a field left
 * unwritten, or one read that should play no part, shows up in the result. Initialising overwrites
 * the table pointer without releasing what it pointed to. The tests that initialise therefore own
 * each table and free it themselves, after the last check that reads it.
 */
#include "intsort/record/formula_record.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/memory_console.hpp"

namespace intsort {
namespace {

constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();

// Every 32-bit field reads as 0xA5A5A5A5, a negative number, and `cells` is no valid pointer: it
// must not be read or freed until an initialisation has replaced it.
formula_record garbage_record() {
  formula_record record{};
  std::memset(&record, 0xA5, sizeof record);
  return record;
}

// Reads all CELL_COUNT cells, so a table that is too short shows up under the sanitizers. The
// ASSERT leaves this helper only, and the calling test goes on after it.
void expect_fresh_zero_table(const formula_record& record) {
  ASSERT_NE(record.cells, nullptr);
  for (std::int32_t i = 0; i < CELL_COUNT; ++i) {
    EXPECT_EQ(record.cells[i].first, 0) << "cell " << i;
    EXPECT_EQ(record.cells[i].second, 0) << "cell " << i;
  }
  EXPECT_EQ(record.aux, 0);
}

// The first row tells the order of operations: 6 + 2 * 5 is 16, while adding first would give 40.
// In the last row MIN * MIN is 2^62, which is 0 modulo 2^32, so the addend MIN is left.
TEST(FormulaValue, FormsTheProductFirstAndWrapsModulo2To32) {
  struct row {
    std::int32_t addend, multiplicand, multiplier, value;
  };
  const std::vector<row> rows = {
      {6, 2, 5, 16},
      {0, 0, 0, 0},
      {10, 3, 7, 31},
      {1, 2, 3, 7},
      {2, 1, 3, 5},
      {3, 2, 1, 5},
      {-6, 2, 5, 4},
      {5, -3, 4, -7},
      // wrap-around, which never traps
      {MAX, 1, 1, MIN},
      {0, 1 << 16, 1 << 16, 0},
      {0, 1 << 16, 1 << 15, MIN},
      {0, -1, MIN, MIN},
      {MIN, -1, 1, MAX},
      {MIN, MIN, MIN, MIN},
  };
  for (const row& r : rows) {
    formula_record record = garbage_record();
    record.addend = r.addend;
    record.multiplicand = r.multiplicand;
    record.multiplier = r.multiplier;
    EXPECT_EQ(formula_value(record), r.value)
        << r.addend << " + " << r.multiplicand << " * " << r.multiplier;
  }
}

TEST(FormulaRecordInit, OverwritesGarbageWithZerosAndAFreshTable) {
  formula_record record = garbage_record();
  formula_record_init(record);
  EXPECT_EQ(record.addend, 0);
  EXPECT_EQ(record.multiplicand, 0);
  EXPECT_EQ(record.multiplier, 0);
  expect_fresh_zero_table(record);
  EXPECT_EQ(formula_value(record), 0);
  std::free(record.cells);
}

TEST(MakeSampleRecord, GivesBackTheSameRecordWithValue16) {
  formula_record record = garbage_record();
  formula_record& result = make_sample_record(record);
  // Comparing addresses shows that the result refers to the caller's record and not to a copy.
  EXPECT_EQ(&result, &record);
  EXPECT_EQ(record.addend, 6);
  EXPECT_EQ(record.multiplicand, 2);
  EXPECT_EQ(record.multiplier, 5);
  expect_fresh_zero_table(record);
  EXPECT_EQ(formula_value(record), 16);
  std::free(record.cells);
}

TEST(FormulaRecordInit, EachInitialisationTakesATableOfItsOwnAndLeavesTheEarlierOne) {
  formula_record first = garbage_record();
  formula_record second = garbage_record();
  formula_record_init(first);
  make_sample_record(second);
  EXPECT_NE(first.cells, second.cells);
  // The same storage again, holding a record whose table is in use: a new table, and the earlier
  // one neither reused, nor changed, nor released (the sanitizers report a read after a release).
  int_pair* const earlier = first.cells;
  // A mark in the last cell: zeroing or reusing the earlier table would wipe it.
  earlier[CELL_COUNT - 1] = {3, 4};
  formula_record_init(first);
  EXPECT_NE(first.cells, earlier);
  expect_fresh_zero_table(first);
  EXPECT_EQ(earlier[CELL_COUNT - 1].first, 3);
  EXPECT_EQ(earlier[CELL_COUNT - 1].second, 4);
  // Kept because the next call overwrites `first.cells`, and the table could then no longer be
  // freed.
  int_pair* const second_table = first.cells;
  make_sample_record(first);
  EXPECT_NE(first.cells, second_table);
  // Four initialisations made four tables, each freed once.
  for (int_pair* table : {earlier, second_table, first.cells, second.cells}) std::free(table);
}

TEST(PrintFormula, WritesTheValueAndOneBlank) {
  struct row {
    std::int32_t addend, multiplicand, multiplier;
    std::string text;
  };
  const std::vector<row> rows = {
      {6, 2, 5, "16 "},
      {0, 0, 0, "0 "},
      {5, -3, 4, "-7 "},
      {MIN, 0, 0, "-2147483648 "},
  };
  // A console for each row, so the output compared is that row's text alone, trailing blank
  // included.
  for (const row& r : rows) {
    testing::memory_console console("");
    formula_record record = garbage_record();  // cells and aux play no part
    record.addend = r.addend;
    record.multiplicand = r.multiplicand;
    record.multiplier = r.multiplier;
    print_formula(record);
    EXPECT_EQ(console.output(), r.text);
  }
}

TEST(IntPairInit, ZeroesThePairAndNothingBesideIt) {
  // The neighbours are nonzero, so a write past either end of the middle pair would change a value
  // checked below.
  std::array<int_pair, 3> pairs = {{{1, 2}, {3, 4}, {5, 6}}};
  EXPECT_EQ(&int_pair_init(pairs[1]), &pairs[1]);
  EXPECT_EQ(pairs[0].first, 1);
  EXPECT_EQ(pairs[0].second, 2);
  EXPECT_EQ(pairs[1].first, 0);
  EXPECT_EQ(pairs[1].second, 0);
  EXPECT_EQ(pairs[2].first, 5);
  EXPECT_EQ(pairs[2].second, 6);
}

}  // namespace
}  // namespace intsort
