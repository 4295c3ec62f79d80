#include "intsort/util/console_input.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <utility>  // std::pair
#include <vector>

#ifdef _WIN32
#include <fcntl.h>  // _O_BINARY
#include <io.h>     // _pipe, _close
#else
#include <unistd.h>  // pipe, close
#endif

#include "tests/support/memory_console.hpp"

namespace intsort {
namespace {

// A pipe whose writing end is closed: its reading end is at the end of the input at once.
int ended_pipe() {
  std::array<int, 2> ends{};
#ifdef _WIN32
  if (_pipe(ends.data(), 4096, _O_BINARY) != 0) return -1;
  _close(ends[1]);
#else
  if (pipe(ends.data()) != 0) return -1;
  close(ends[1]);
#endif
  return ends[0];
}

void close_descriptor(int descriptor) {
#ifdef _WIN32
  _close(descriptor);
#else
  close(descriptor);
#endif
}

constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t UNTOUCHED = 12345;

struct read_case {
  std::string input;
  bool stored;
  std::int32_t value;  // what the destination holds afterwards
  std::string unread;
};

const std::vector<read_case> READ_CASES = {
    // plain numbers and where they stop
    {"5", true, 5, ""},
    {"42 7", true, 42, " 7"},
    {"5x", true, 5, "x"},
    {"-17,", true, -17, ","},
    {"+8", true, 8, ""},
    {"0", true, 0, ""},
    {"-0", true, 0, ""},
    {"007", true, 7, ""},
    {"12-3", true, 12, "-3"},
    {"3.5", true, 3, ".5"},
    // white space of every kind before the number
    {" \t\n\v\f\r9 ", true, 9, " "},
    {"\r\n-4\r\n", true, -4, "\r\n"},
    // no integer: nothing stored, the text stays
    {"", false, UNTOUCHED, ""},
    {"   \n ", false, UNTOUCHED, ""},
    {"x1", false, UNTOUCHED, "x1"},
    {"-", false, UNTOUCHED, "-"},
    {"+", false, UNTOUCHED, "+"},
    {"- 5", false, UNTOUCHED, "- 5"},
    {"--5", false, UNTOUCHED, "--5"},
    {"+-5", false, UNTOUCHED, "+-5"},
    {"  -x", false, UNTOUCHED, "-x"},
    {std::string("\0"
                 "5",
                 2),
     false, UNTOUCHED,
     std::string("\0"
                 "5",
                 2)},
    {"\xC2\xA0"
     "5",
     false, UNTOUCHED,
     "\xC2\xA0"
     "5"},
    // the 32-bit range and beyond: saturation, whatever the number of digits
    {"2147483647", true, MAX, ""},
    {"-2147483648", true, MIN, ""},
    {"2147483648", true, MAX, ""},
    {"-2147483649", true, MIN, ""},
    {"+2147483648", true, MAX, ""},
    {"9999999999", true, MAX, ""},
    {"99999999999999999999999999 1", true, MAX, " 1"},
    {"-99999999999999999999999999x", true, MIN, "x"},
    {"00000000000000000000002147483647", true, MAX, ""},
    {"-00000000000000000000002147483648", true, MIN, ""},
    {"00000000000000000000000000000000", true, 0, ""},
    {"10000000000", true, MAX, ""},
};

class ConsoleReadIntTest : public ::testing::TestWithParam<std::size_t> {};

// Each row is read with the source handing out its bytes in chunks of the parameter's size, so
// that numbers, signs and white space fall across buffer refills.
TEST_P(ConsoleReadIntTest, FollowsTheReadingRule) {
  for (const read_case& row : READ_CASES) {
    testing::memory_console console(row.input, GetParam());
    std::int32_t destination = UNTOUCHED;
    EXPECT_EQ(console.input().read_int(destination), row.stored) << "input [" << row.input << "]";
    EXPECT_EQ(destination, row.value) << "input [" << row.input << "]";
    EXPECT_EQ(console.unread(), row.unread) << "input [" << row.input << "]";
  }
}

// Several values at once: the reads stop at the first that fails and leave the rest untouched.
TEST_P(ConsoleReadIntTest, ReadsSeveralUntilOneFails) {
  struct row {
    std::string input;
    std::vector<std::int32_t> expected;  // the destination afterwards, four elements
    std::size_t stored;
    std::string unread;
  };
  const std::vector<row> rows = {
      {"1 -2 +3 4", {1, -2, 3, 4}, 4, ""},
      {"1 -2 +3 4 5", {1, -2, 3, 4}, 4, " 5"},
      {"\r\n 2147483648\t-99999999999 0007\n-0 ", {MAX, MIN, 7, 0}, 4, " "},
      {"9 8", {9, 8, UNTOUCHED, UNTOUCHED}, 2, ""},
      {"9 x 8 7", {9, UNTOUCHED, UNTOUCHED, UNTOUCHED}, 1, "x 8 7"},
      {"-", {UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED}, 0, "-"},
      {"", {UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED}, 0, ""},
  };
  for (const row& r : rows) {
    testing::memory_console console(r.input, GetParam());
    std::vector<std::int32_t> destination(4, UNTOUCHED);
    EXPECT_EQ(console.input().read_ints(destination), r.stored) << "input [" << r.input << "]";
    EXPECT_EQ(destination, r.expected) << "input [" << r.input << "]";
    EXPECT_EQ(console.unread(), r.unread) << "input [" << r.input << "]";
  }
}

// Each instance is named by its chunk size: ".../7".
INSTANTIATE_TEST_SUITE_P(Chunks, ConsoleReadIntTest, ::testing::Values(1, 2, 3, 7, 1 << 20),
                         ::testing::PrintToStringParamName());

// Many values of every length, most of them read within the buffer and some across its refills.
TEST(ConsoleReadInts, ReadsManyValuesAcrossRefills) {
  std::string text;
  std::vector<std::int32_t> expected;
  for (std::int64_t value = MIN; value <= MAX; value += 1234567) {
    text += std::to_string(value) + (value % 3 == 0 ? "\n" : " ");
    expected.push_back(static_cast<std::int32_t>(value));
  }
  testing::memory_console console(text, 4093);
  std::vector<std::int32_t> actual(expected.size());
  EXPECT_EQ(console.input().read_ints(actual), expected.size());
  EXPECT_EQ(actual, expected);
}

TEST(ConsoleReadInt, EveryReadAfterJunkFailsOnTheSameText) {
  testing::memory_console console("4 x 5");
  std::int32_t value = 0;
  ASSERT_TRUE(console.input().read_int(value));
  EXPECT_EQ(value, 4);
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_FALSE(console.input().read_int(value));
    EXPECT_EQ(value, 4);
    EXPECT_EQ(console.unread(), "x 5");
  }
}

TEST(ConsoleReadInt, NumberLongerThanTheBufferSaturates) {
  const std::string digits(3 * console_input::BUFFER_SIZE + 5, '7');
  testing::memory_console console(digits + " -3");
  std::int32_t value = 0;
  ASSERT_TRUE(console.input().read_int(value));
  EXPECT_EQ(value, MAX);
  ASSERT_TRUE(console.input().read_int(value));
  EXPECT_EQ(value, -3);
}

// A failed read ends the input as its end would, and stays known.
TEST(ConsoleReadInts, AReadThatFailsEndsTheInputAndIsKept) {
  struct row {
    std::string input;
    int read_error;
    std::vector<std::int32_t> values;
  };
  const std::vector<row> rows = {
      {"3 5 1", EIO, {3, 5, 1}},
      {"3 5 -", EIO, {3, 5}},
      {"", EISDIR, {}},
      {"3 5 1", 0, {3, 5, 1}},
  };
  for (const row& r : rows) {
    testing::memory_console console(r.input, testing::memory_console::ALL,
                                    {.read_error = r.read_error});
    std::vector<std::int32_t> values(5, UNTOUCHED);
    values.resize(console.input().read_ints(values));
    EXPECT_EQ(values, r.values) << "input [" << r.input << "]";
    EXPECT_EQ(console.input().error(), r.read_error) << "input [" << r.input << "]";
    std::int32_t value = UNTOUCHED;
    EXPECT_FALSE(console.input().read_int(value)) << "input [" << r.input << "]";
    EXPECT_EQ(console.input().error(), r.read_error) << "input [" << r.input << "]";
  }
}

// A read that gives no bytes is the end of the input whatever errno holds: errno is set only by a
// call that fails, so a value left over from an earlier call says nothing of this one. Taken for
// an error, a left-over EINTR would make the read again for ever; the read runs on a thread of
// its own (where errno is set, since each thread has its own) so that such a loop fails here.
TEST(DescriptorSource, EndOfInputIsNoErrorWhateverErrnoHeldBefore) {
  for (const int stale : {ENOENT, EINTR}) {
    const int descriptor = ended_pipe();
    ASSERT_GE(descriptor, 0);
    auto input = std::make_unique<console_input>(descriptor_source(descriptor));
    auto read = std::async(std::launch::async, [&input, stale] {
      std::int32_t value = UNTOUCHED;
      errno = stale;
      const bool stored = input->read_int(value);
      return std::pair{stored, input->error()};
    });
    if (read.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
      ADD_FAILURE() << "the read of an empty input never returned, errno " << stale << " before";
      // The read that is made again then fails on the closed descriptor, and the thread ends.
      close_descriptor(descriptor);
      (void)read.get();
      continue;
    }
    const auto [stored, error] = read.get();
    EXPECT_FALSE(stored) << "errno " << stale << " before";
    EXPECT_EQ(error, 0) << "errno " << stale << " before";
    close_descriptor(descriptor);
  }
}

// A user at a terminal gets the result of each read as soon as the line holding the number is in:
// the source is never asked for more once a byte after the number has arrived.
TEST(ConsoleReadInt, AsksTheSourceOnlyWhenTheBufferCannotDecide) {
  const std::vector<std::string> lines = {"3 5", "\n", "1 4\n"};
  std::size_t calls = 0;
  console_input input([&](std::span<char> buffer) {
    if (calls == lines.size()) {
      ADD_FAILURE() << "read past the input the reads needed";
      return source_read{};
    }
    const std::string& line = lines[calls++];
    line.copy(buffer.data(), line.size());
    return source_read{line.size()};
  });
  std::vector<std::int32_t> values(4);
  for (std::int32_t& value : values) ASSERT_TRUE(input.read_int(value));
  EXPECT_EQ(values, (std::vector<std::int32_t>{3, 5, 1, 4}));
  EXPECT_EQ(calls, lines.size());
}

}  // namespace
}  // namespace intsort
