#include "util/decimal_text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace intsort::detail {
namespace {

// Every power of ten within 32 bits, the value just below it, and the largest magnitude.
std::vector<std::uint32_t> boundary_magnitudes() {
  std::vector<std::uint32_t> values = {0, 4294967295U, 2147483647U, 2147483648U};
  for (std::uint64_t power = 1; power <= 1000000000; power *= 10) {
    values.push_back(static_cast<std::uint32_t>(power));
    values.push_back(static_cast<std::uint32_t>(power - 1));
    values.push_back(static_cast<std::uint32_t>(power + 1));
  }
  return values;
}

void expect_writes_like_to_chars(std::uint32_t magnitude) {
  std::array<char, 16> expected{};
  const char* expected_end = std::to_chars(expected.data(), expected.data() + 10, magnitude).ptr;
  const auto expected_text = std::string_view(expected.data(), expected_end);
  // Bytes past the 10 that the routine may change must keep their value.
  std::array<char, 16> actual{};
  actual.fill('#');
  const char* actual_end = write_digits(actual.data(), magnitude);
  EXPECT_EQ(std::string_view(actual.data(), actual_end), expected_text) << magnitude;
  EXPECT_EQ(std::string_view(actual.data() + 10, 6), "######") << magnitude;
  EXPECT_EQ(digit_count(magnitude), expected_text.size()) << magnitude;
}

TEST(WriteDigits, WritesWhatToCharsWritesAtEveryDigitCount) {
  for (const std::uint32_t magnitude : boundary_magnitudes())
    expect_writes_like_to_chars(magnitude);
}

TEST(WriteDigits, WritesWhatToCharsWritesForRandomMagnitudes) {
  std::mt19937 engine(20261221);
  for (int i = 0; i < 200000; ++i) {
    // A random number of digits, then a random value with it.
    const auto magnitude = static_cast<std::uint32_t>(engine() >> (engine() % 32));
    expect_writes_like_to_chars(magnitude);
  }
}

// Padded to the 16 bytes that read_digit_run reads.
digit_run run_of(std::string text) {
  text.resize(16, ' ');
  return read_digit_run(text.data());
}

TEST(ReadDigitRun, MeasuresTheRunAndItsValue) {
  struct row {
    std::string text;
    unsigned length;
    std::uint64_t value;
  };
  const std::vector<row> rows = {
      // no digit
      {"", 0, 0},
      {"x5", 0, 0},
      {"-5", 0, 0},
      // the bytes beside the digits end a run: '/' and ':', and any byte from 0x80 up
      {"7/", 1, 7},
      {"7:", 1, 7},
      {"12\x80", 2, 12},
      {"12\xB0", 2, 12},
      {"12\xFF", 2, 12},
      {std::string("34\0"
                   "5",
                   4),
       2, 34},
      // runs on either side of the first eight bytes
      {"1234567", 7, 1234567},
      {"12345678", 8, 12345678},
      {"12345678 9", 8, 12345678},
      {"123456789", 9, 123456789},
      {"4294967295", 10, 4294967295U},
      {"2147483648x", 10, 2147483648U},
      {"99999999999", 11, 99999999999U},
      {"000000000000007", 15, 7},
      {"999999999999999", 15, 999999999999999U},
  };
  for (const row& r : rows) {
    const digit_run run = run_of(r.text);
    EXPECT_EQ(run.length, r.length) << r.text;
    EXPECT_EQ(run.value, r.value) << r.text;
  }
}

TEST(ReadDigitRun, RunsOfSixteenOrMoreHaveTheLongestLength) {
  for (const std::string text : {"1234567890123456", "0000000000000000"}) {
    EXPECT_EQ(read_digit_run(text.data()).length, digit_run::MAX_RUN) << text;
  }
}

TEST(ReadDigitRun, ReadsWhatFromCharsReadsForRandomRuns) {
  std::mt19937 engine(20261221);
  std::uniform_int_distribution<int> digit('0', '9');
  std::uniform_int_distribution<int> any_byte(0, 255);
  for (int i = 0; i < 100000; ++i) {
    std::string text(16, ' ');
    const std::size_t length = engine() % 16;
    for (std::size_t at = 0; at < length; ++at) text[at] = static_cast<char>(digit(engine));
    // Whatever follows the run, digits excepted.
    for (std::size_t at = length; at < 16; ++at) {
      do {
        text[at] = static_cast<char>(any_byte(engine));
      } while (at == length && text[at] >= '0' && text[at] <= '9');
    }
    std::uint64_t expected = 0;
    std::from_chars(text.data(), text.data() + length, expected);
    const digit_run run = read_digit_run(text.data());
    ASSERT_EQ(run.length, length) << text;
    ASSERT_EQ(run.value, expected) << text;
  }
}

}  // namespace
}  // namespace intsort::detail
