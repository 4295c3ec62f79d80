// factorial and swap_ints, the toolkit's arithmetic.
#include "intsort/util/arithmetic.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace intsort {
namespace {

constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();

TEST(Factorial, WrapsModulo2To32) {
  struct row {
    std::int32_t n;
    std::int32_t value;
  };
  // 17 is 2004189184 * 17 = 34071216128, less 8 * 2^32. 32! holds 16 + 8 + 4 + 2 + 1 = 31 factors
  // of two, so only the top bit survives; 33 is odd and keeps it, and 34 adds the factor that
  // leaves 0.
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
  // Both pointers name one integer: an exchange by exclusive-or or subtraction would leave 0 here.
  swap_ints(&a, &a);
  EXPECT_EQ(a, 22);
}

}  // namespace
}  // namespace intsort
