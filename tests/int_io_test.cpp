// The single-integer console I/O of the toolkit: read_int and print_int.
#include "intsort/util/int_io.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/memory_console.hpp"

namespace intsort {
namespace {

constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();

// A failed read gives 0 here, not the number before it: "5 x" yields 5 and then 0 twice, since the
// x is never consumed and stops each later call.
TEST(ReadInt, ReturnsEachIntegerInTurnAndZeroWhenNoneIsThere) {
  struct row {
    std::string input;
    std::vector<std::int32_t> values;  // the results of successive calls
    std::string unread;
  };
  const std::vector<row> rows = {
      {"  \n-7", {-7}, ""}, {"2147483647", {MAX}, ""}, {"4 9", {4, 9, 0}, ""},
      {"", {0}, ""},        {"5 x", {5, 0, 0}, "x"},
  };
  for (const row& r : rows) {
    testing::memory_console console(r.input);
    std::vector<std::int32_t> values;
    // The expected list sets the number of calls, so {4, 9, 0} makes a third one after "4 9" has
    // run out.
    for (std::size_t i = 0; i < r.values.size(); ++i) values.push_back(read_int());
    EXPECT_EQ(values, r.values) << "input [" << r.input << "]";
    EXPECT_EQ(console.unread(), r.unread) << "input [" << r.input << "]";
  }
}

TEST(PrintInt, WritesTheDecimalFormAndOneBlank) {
  testing::memory_console console("");
  // MIN is the value whose negation does not fit in 32 bits, so its digits cannot come from simply
  // flipping the sign.
  for (const std::int32_t value : {0, MIN, 42, -1}) print_int(value);
  EXPECT_EQ(console.output(), "0 -2147483648 42 -1 ");
}

}  // namespace
}  // namespace intsort
