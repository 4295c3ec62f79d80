/*
 * Drives read_int_array and print_int_array through a console held in memory, so a test can feed
 * input text and then check the stored values, the text left unread and the text written. Each row
 * builds its own console before the call, which keeps unread input from reaching the next row. The
 * block that a read leaves in the array belongs to the caller, so rows that may get one end by
 * freeing it.
 */
#include "intsort/sequences/int_array.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "intsort/util/int_block.hpp"
#include "tests/support/memory_console.hpp"

namespace intsort {
namespace {

// Copies the block by its own count, which must not be negative: the end pointer would then lie
// before the start. A null block with count 0 gives an empty vector.
std::vector<std::int32_t> elements(const int_array& array) {
  return {array.data, array.data + array.count};
}

struct fill_case {
  std::int32_t count;
  std::string input;
  std::vector<std::int32_t> elements;
  std::string unread;
};

TEST(ReadIntArray, MakesCountReadsRepeatingTheLastValueOnFailure) {
  // A successful read stops right after its last digit, so two reads of "5 1 4" leave " 4" with
  // its space. A failed read has already passed the blanks before the junk: "1 2 - 3" leaves "-
  // 3".
  const std::vector<fill_case> cases = {
      {3, "5 1 4", {5, 1, 4}, ""},
      {2, "5 1 4", {5, 1}, " 4"},
      {0, "5 1 4", {}, "5 1 4"},
      // the input ends early: the value read last fills the rest
      {4, "9", {9, 9, 9, 9}, ""},
      {5, "9 -2", {9, -2, -2, -2, -2}, ""},
      // before any successful read the value is 0
      {3, "", {0, 0, 0}, ""},
      {2, "x 7", {0, 0}, "x 7"},
      // junk stops every later read, the text stays
      {4, "1 2 - 3", {1, 2, 2, 2}, "- 3"},
      {3, "8\r\n9\r\n", {8, 9, 9}, ""},
  };
  for (const fill_case& row : cases) {
    testing::memory_console console(row.input);
    int_array array{nullptr, 0};
    ASSERT_TRUE(read_int_array(array, row.count)) << "count " << row.count;
    EXPECT_EQ(array.count, row.count);
    EXPECT_EQ(elements(array), row.elements) << "input [" << row.input << "]";
    EXPECT_EQ(console.unread(), row.unread) << "input [" << row.input << "]";
    std::free(array.data);
  }
}

TEST(ReadIntArray, NegativeCountKeepsItsValueAndReadsNothing) {
  for (const std::int32_t count : {-1, -3, std::numeric_limits<std::int32_t>::min()}) {
    testing::memory_console console("1 2");
    int_array array{nullptr, 0};
    EXPECT_TRUE(read_int_array(array, count));
    EXPECT_EQ(array.count, count);
    EXPECT_EQ(array.data, nullptr);
    EXPECT_EQ(console.unread(), "1 2");
  }
}

TEST(ReadIntArray, RefusesACountWhoseBlockSizeDoesNotFitIn32Bits) {
  // With values of 4 bytes, 1073741823 of them take 4294967292 bytes, which still fits in 32 bits;
  // one more takes 4294967296, which does not.
  for (const std::int32_t count : {MAX_BLOCK_COUNT + 1, std::numeric_limits<std::int32_t>::max()}) {
    testing::memory_console console("1 2");
    int_array array{nullptr, 0};
    EXPECT_FALSE(read_int_array(array, count));
    EXPECT_EQ(array.data, nullptr);
    EXPECT_EQ(console.unread(), "1 2") << "nothing is read for a refused count";
  }
}

// The caller is told once the reads are made, before the missing values are filled in: what it
// writes then into the block's last element stays where that value was read, and is overwritten
// where the fill comes after. A refused count tells nothing.
TEST(ReadIntArray, TellsWhenTheReadsAreMadeBeforeTheFill) {
  struct row {
    std::int32_t count;
    std::string input;
    int calls;
    std::uint64_t numbers_read;  // when told
    std::vector<std::int32_t> elements;
  };
  // With count 5 the callback puts 77 in the last element and the fill then replaces it with -2.
  // With count 2 both values were read, nothing is left to fill, and 77 stays in place of -2.
  const std::vector<row> rows = {
      {5, "9 -2", 1, 2, {9, -2, -2, -2, -2}},
      {2, "9 -2 7", 1, 2, {9, 77}},
      {0, "9", 1, 0, {}},
      {-4, "9", 1, 0, {}},
      {MAX_BLOCK_COUNT + 1, "9", 0, 0, {}},
  };
  for (const row& r : rows) {
    testing::memory_console console(r.input);
    int_array array{nullptr, 0};
    int calls = 0;
    std::uint64_t numbers_read = 0;
    const bool stored = read_int_array(array, r.count, [&] {
      ++calls;
      numbers_read = console.input().numbers_read();
      // Relies on the block and its count being in the array before the callback runs; counts of 0
      // and -4 have no last element to write.
      if (array.count > 0) array.data[array.count - 1] = 77;
    });
    EXPECT_EQ(stored, r.count <= MAX_BLOCK_COUNT) << "count " << r.count;
    EXPECT_EQ(calls, r.calls) << "count " << r.count;
    EXPECT_EQ(numbers_read, r.numbers_read) << "count " << r.count;
    // A negative count is stored too, but elements() cannot take one.
    if (stored && r.count > 0) {
      EXPECT_EQ(elements(array), r.elements) << "count " << r.count;
    }
    std::free(array.data);
  }
}

TEST(PrintIntArray, WritesTheFirstValuesWhateverTheArrayCount) {
  std::vector<std::int32_t> values = {1, -2, 3};
  struct row {
    std::int32_t array_count;
    std::int32_t count;
    std::string text;
  };
  // The row with array count 1 still prints three values, so the count passed in alone sets how
  // far the block is read, and the block must hold that many. A space follows each value, the last
  // one included.
  const std::vector<row> rows = {
      {3, 2, "1 -2 "}, {3, 3, "1 -2 3 "}, {1, 3, "1 -2 3 "},
      {3, 0, ""},      {3, -1, ""},       {3, std::numeric_limits<std::int32_t>::min(), ""},
  };
  for (const row& r : rows) {
    testing::memory_console console("");
    const int_array array{values.data(), r.array_count};
    print_int_array(array, r.count);
    EXPECT_EQ(console.output(), r.text) << "count " << r.count;
  }
}

}  // namespace
}  // namespace intsort
