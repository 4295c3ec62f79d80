// Inputs far larger than the console's buffers, through the routines that read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>  // std::to_chars
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "intsort/sequences/heap_sort.hpp"
#include "tests/support/memory_console.hpp"

namespace intsort {
namespace {

// Appends `value` in decimal and `separator`; the texts hold millions of digits, so no temporary.
void append(std::string& text, std::int32_t value, char separator) {
  std::array<char, 12> digits{};
  char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  text.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
  text += separator;
}

TEST(HeapSortFromInput, SortsAMillionValues) {
  constexpr std::int32_t COUNT = 1'000'000;
  // Ascending values spread over the whole 32-bit range, in pairs for ties, the extremes included;
  // the expected text is written before they are shuffled, so no reference sort is needed.
  constexpr std::int64_t STEP = 8'589;
  std::vector<std::int32_t> values(COUNT);
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = static_cast<std::int32_t>(INT32_MIN + static_cast<std::int64_t>(i / 2) * STEP);
  }
  values.back() = INT32_MAX;
  std::string expected;
  for (const std::int32_t value : values) append(expected, value, ' ');
  std::ranges::shuffle(values, std::mt19937(20261221));
  std::string input = std::to_string(COUNT) + '\n';
  for (const std::int32_t value : values) append(input, value, '\n');

  testing::memory_console console(input);
  ASSERT_TRUE(heap_sort_from_input());
  // Compared as a whole but reported briefly: the texts run to megabytes.
  const std::string output = console.output();
  EXPECT_EQ(output.size(), expected.size());
  EXPECT_TRUE(output == expected) << "first difference at byte "
                                  << std::ranges::mismatch(output, expected).in1 - output.begin();
  EXPECT_EQ(console.unread(), "\n");
}

}  // namespace
}  // namespace intsort
