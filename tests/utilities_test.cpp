/*
 * Checks the small utilities against fixed expected values: integer arithmetic, console reads and
 * writes, and memory blocks. The console tests build a memory_console first, which supplies the
 * input text and afterwards shows what was left unread or printed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "intsort/util/arithmetic.hpp"
#include "intsort/util/int_io.hpp"
#include "intsort/util/memory.hpp"
#include "tests/support/memory_console.hpp"

namespace intsort {
namespace {

constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();

TEST(Factorial, WrapsModulo2To32) {
  struct row {
    std::int32_t n;
    std::int32_t value;
  };
  // 32! holds 16 + 8 + 4 + 2 + 1 = 31 factors of two, so modulo 2^32 only the top bit is left,
  // which is MIN. 33 is odd and keeps it; 34 brings the 32nd factor and the result is 0 from there
  // on.
  const std::vector<row> rows = {
      {0, 1},           {1, 1},           {-1, 1}, {MIN, 1}, {5, 120},
      {12, 479001600},                     // the last that fits
      {13, 1932053504},                    // 13! - 2^32
      {16, 2004189184}, {17, -288522240},  // the first negative
      {32, MIN},        {33, MIN},        {34, 0}, {100, 0}, {MAX, 0},
  };
  for (const row& r : rows) EXPECT_EQ(factorial(r.n), r.value) << "n = " << r.n;
}

TEST(SwapInts, ExchangesTwoIntegersAndLeavesOneAlone) {
  std::int32_t a = 11;
  std::int32_t b = 22;
  swap_ints(&a, &b);
  EXPECT_EQ(a, 22);
  EXPECT_EQ(b, 11);
  // Both pointers name one integer here, so its value must survive the aliasing.
  swap_ints(&a, &a);
  EXPECT_EQ(a, 22);
}

TEST(ReadInt, ReturnsEachIntegerInTurnAndZeroWhenNoneIsThere) {
  struct row {
    std::string input;
    std::vector<std::int32_t> values;  // the results of successive calls
    std::string unread;
  };
  // In the last row both reads after the 5 stop at the x and leave it unread.
  const std::vector<row> rows = {
      {"  \n-7", {-7}, ""}, {"2147483647", {MAX}, ""}, {"4 9", {4, 9, 0}, ""},
      {"", {0}, ""},        {"5 x", {5, 0, 0}, "x"},
  };
  for (const row& r : rows) {
    testing::memory_console console(r.input);
    std::vector<std::int32_t> values;
    for (std::size_t i = 0; i < r.values.size(); ++i) values.push_back(read_int());
    EXPECT_EQ(values, r.values) << "input [" << r.input << "]";
    EXPECT_EQ(console.unread(), r.unread) << "input [" << r.input << "]";
  }
}

TEST(PrintInt, WritesTheDecimalFormAndOneBlank) {
  testing::memory_console console("");
  for (const std::int32_t value : {0, MIN, 42, -1}) print_int(value);
  EXPECT_EQ(console.output(), "0 -2147483648 42 -1 ");
}

TEST(MemAlloc, GivesAWritableBlockThatMemFreeReleases) {
  for (const std::size_t size : {std::size_t{1}, std::size_t{360}, std::size_t{4096}}) {
    void* block = mem_alloc(size);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, size);
    mem_free(block);
  }
  // Neither an empty block nor a null pointer may upset mem_free.
  mem_free(mem_alloc(0));
  mem_free(nullptr);
}

}  // namespace
}  // namespace intsort
