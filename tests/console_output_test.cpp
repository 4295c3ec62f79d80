#include "util/console_output.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace intsort {
namespace {

struct recording_sink {
  std::vector<std::string> writes;
  int error = 0;  // what every write reports

  byte_sink sink() {
    return [this](std::span<const char> bytes) {
      writes.emplace_back(bytes.data(), bytes.size());
      return error;
    };
  }
};

TEST(ConsoleOutput, WritesEachValueInDecimalWithOneBlank) {
  struct row {
    std::int32_t value;
    std::string text;
  };
  const std::vector<row> rows = {
      {0, "0 "},
      {16, "16 "},
      {-7, "-7 "},
      {std::numeric_limits<std::int32_t>::max(), "2147483647 "},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648 "},
  };
  for (const row& r : rows) {
    recording_sink recorder;
    console_output output(recorder.sink());
    output.write_int(r.value);
    EXPECT_EQ(output.flush(), 0);
    EXPECT_EQ(recorder.writes, std::vector<std::string>{r.text}) << "value " << r.value;
  }
}

TEST(ConsoleOutput, HoldsEverythingUntilTheBufferFillsOrAFlush) {
  recording_sink recorder;
  console_output output(recorder.sink());
  // "-2147483648 " is 12 bytes; the buffer hands over whole values only.
  const std::size_t per_buffer = console_output::BUFFER_SIZE / 12;
  for (std::size_t i = 0; i < per_buffer; ++i)
    output.write_int(std::numeric_limits<std::int32_t>::min());
  EXPECT_TRUE(recorder.writes.empty());
  output.write_int(5);
  ASSERT_EQ(recorder.writes.size(), 1U);
  EXPECT_EQ(recorder.writes[0].size(), per_buffer * 12);
  EXPECT_EQ(output.flush(), 0);
  EXPECT_EQ(recorder.writes.back(), "5 ");
  EXPECT_EQ(output.flush(), 0);
  EXPECT_EQ(recorder.writes.size(), 2U) << "an empty buffer is not written";
}

TEST(ConsoleOutput, KeepsTheFirstErrorAndDropsLaterOutput) {
  recording_sink recorder;
  recorder.error = ENOSPC;
  console_output output(recorder.sink());
  output.write_int(1);
  EXPECT_EQ(output.flush(), ENOSPC);
  // cppcheck-suppress unreadVariable ; the sink reads it at the next flush
  recorder.error = 0;
  output.write_int(2);
  EXPECT_EQ(output.flush(), ENOSPC);
  EXPECT_EQ(recorder.writes, std::vector<std::string>{"1 "});
}

}  // namespace
}  // namespace intsort
