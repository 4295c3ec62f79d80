/*
 * Runs heap_sort_from_input on a console held in memory and checks what it returns, what it writes
 * and which input it leaves unread. Every row gets a console of its own, so no input or output
 * carries over to the next. An input that merely ends early still counts as success; a read error
 * or a count too large for a block makes the call return false and report on standard error.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>  // std::strerror
#include <string>
#include <vector>

#include "intsort/sequences/heap_sort.hpp"
#include "tests/support/memory_console.hpp"

namespace intsort {
namespace {

struct pass_case {
  std::string input;
  std::string output;
  // Begins right after the last number read, so " 99 98" keeps its blank; a failed read has
  // already skipped the blanks before "x 1".
  std::string unread;
};

TEST(HeapSortFromInput, WritesTheCountsValuesAscending) {
  const std::vector<pass_case> cases = {
      {"3 5 1 4", "1 4 5 ", ""},
      {"7 6 3 -1 3 0 -7 3", "-7 -1 0 3 3 3 6 ", ""},
      {"1 42", "42 ", ""},
      {"2 9 9", "9 9 ", ""},
      {"5 2147483647 -2147483648 0 -1 1", "-2147483648 -1 0 1 2147483647 ", ""},
      {"3 5 1 4 99 98", "1 4 5 ", " 99 98"},
      {"0 11 12", "", " 11 12"},
      {"-2 11 12", "", " 11 12"},
      {"-2147483648 11", "", " 11"},
      // the input ends early: a failed read repeats the number read before it, the count included
      {"3", "3 3 3 ", ""},
      {"3 5", "5 5 5 ", ""},
      {"4 7 2", "2 2 2 7 ", ""},
      {"3 8 x 1", "8 8 8 ", "x 1"},
      // a count that cannot be read is 0
      {"", "", ""},
      {"x 3 1", "", "x 3 1"},
  };
  for (const pass_case& row : cases) {
    testing::memory_console console(row.input);
    EXPECT_TRUE(heap_sort_from_input()) << "input [" << row.input << "]";
    EXPECT_EQ(console.output(), row.output) << "input [" << row.input << "]";
    EXPECT_EQ(console.unread(), row.unread) << "input [" << row.input << "]";
  }
}

TEST(HeapSortFromInput, WritesWhatWasReadBeforeAFailedReadAndReportsIt) {
  const std::vector<pass_case> cases = {
      {"3 5 1", "1 1 5 ", ""},
      {"", "", ""},
  };
  for (const pass_case& row : cases) {
    // With EIO the end of the input is an error, not a plain end: "3 5 1" still sorts 5, 1 and a
    // repeated 1, but the call returns false.
    testing::memory_console console(row.input, testing::memory_console::ALL, {.read_error = EIO});
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(heap_sort_from_input()) << "input [" << row.input << "]";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string("intsort: cannot read standard input: ") + std::strerror(EIO) + "\n");
    EXPECT_EQ(console.output(), row.output) << "input [" << row.input << "]";
  }
}

TEST(HeapSortFromInput, RefusesACountWhoseBlockSizeDoesNotFitIn32Bits) {
  // 1073741824 values of 4 bytes take 2^32 bytes, one more than 32 bits can express. The unread
  // text shows that the refusal comes before any value is read.
  const std::vector<pass_case> cases = {
      {"1073741824 1 2", "", " 1 2"},
      {"2147483647 1 2", "", " 1 2"},
  };
  for (const pass_case& row : cases) {
    testing::memory_console console(row.input);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(heap_sort_from_input()) << "input [" << row.input << "]";
    const std::string count = row.input.substr(0, row.input.find(' '));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "intsort: cannot sort " + count + " values: the most it takes is 1073741823\n");
    EXPECT_EQ(console.output(), row.output) << "input [" << row.input << "]";
    EXPECT_EQ(console.unread(), row.unread) << "input [" << row.input << "]";
  }
}

}  // namespace
}  // namespace intsort
