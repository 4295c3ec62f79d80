/*
 * Checks how a console_output turns 32-bit values into text and when that text leaves its buffer.
 * Each test gives the stream a sink that records every write and reports an error of the test's
 * choosing, then compares the recorded writes with the expected text. Values gather in the buffer
 * until it lacks room or a flush or finish hands them over, so a test must make one of those calls
 * before it looks at the last bytes.
 */
#include "intsort/util/console_output.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>  // std::strerror
#include <limits>
#include <string>
#include <vector>

namespace intsort {
namespace {

// One string per call keeps the boundaries between writes visible, so tests can check where a
// buffer ended as well as what it held.
struct recording_sink {
  std::vector<std::string> writes;
  int error = 0;  // what every write reports

  // The returned function holds a pointer to this recorder, which must therefore stay in place and
  // outlive the stream; the tests declare it before the output for that reason.
  byte_sink sink() {
    return [this](std::span<const char> bytes) {
      // The bytes are copied because the span only views them, and they are recorded even when the
      // write is then reported as failed.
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
  // Fewer than 12 bytes are left here, too few for the longest text. This value must cause the
  // hand-over even if its own two bytes would still fit.
  output.write_int(5);
  ASSERT_EQ(recorder.writes.size(), 1U);
  EXPECT_EQ(recorder.writes[0].size(), per_buffer * 12);
  EXPECT_EQ(output.flush(), 0);
  EXPECT_EQ(recorder.writes.back(), "5 ");
  EXPECT_EQ(output.flush(), 0);
  EXPECT_EQ(recorder.writes.size(), 2U) << "an empty buffer is not written";
}

// The longest text, "-2147483648 ", is 12 bytes: with 11 left it goes whole into the next buffer.
// Bytes left past the end would be written into the stream's own fields.
TEST(ConsoleOutput, AValueLongerThanTheRoomLeftStartsTheNextBuffer) {
  for (const std::size_t room : {std::size_t{11}, std::size_t{12}, std::size_t{13}}) {
    std::vector<std::int32_t> values;
    std::size_t size = 0;
    // Blanks after one-digit values fill all but `room` bytes; one two-digit value evens it.
    if ((console_output::BUFFER_SIZE - room) % 2 == 1) {
      // "10 " takes three bytes, which turns an odd remainder into an even one that the two-byte
      // "5 " fills exactly.
      values.push_back(10);
      size += 3;
    }
    for (; size < console_output::BUFFER_SIZE - room; size += 2) values.push_back(5);
    values.push_back(std::numeric_limits<std::int32_t>::min());
    // With room 12 the minimum fills the buffer to its last byte and with room 13 it leaves one,
    // so this value has to open the next buffer.
    values.push_back(7);
    std::string expected;
    for (const std::int32_t value : values) expected += std::to_string(value) + " ";

    recording_sink recorder;
    console_output output(recorder.sink());
    output.write_ints(values);
    EXPECT_EQ(output.flush(), 0);
    std::string actual;
    for (const std::string& write : recorder.writes) {
      EXPECT_LE(write.size(), console_output::BUFFER_SIZE) << "room " << room;
      actual += write;
    }
    EXPECT_EQ(actual, expected) << "room " << room;
    // Room 11 leaves the first write 11 bytes short of full, room 12 makes it exactly full, and
    // room 13 leaves it one byte short.
    EXPECT_EQ(recorder.writes.front().size(),
              console_output::BUFFER_SIZE - room + (room < 12 ? 0 : 12))
        << "room " << room;
  }
}

TEST(ConsoleOutput, WritesSeveralValuesAsOneAtATimeWould) {
  std::vector<std::int32_t> values;
  // The counter is 64 bits wide because the last step goes past the 32-bit maximum, from
  // 2147461925 to 2147585382, which ends the loop.
  for (std::int64_t value = std::numeric_limits<std::int32_t>::min();
       value <= std::numeric_limits<std::int32_t>::max(); value += 123457) {
    values.push_back(static_cast<std::int32_t>(value));
  }
  recording_sink together;
  recording_sink one_by_one;
  console_output output_together(together.sink());
  console_output output_one_by_one(one_by_one.sink());
  output_together.write_ints(values);
  for (const std::int32_t value : values) output_one_by_one.write_int(value);
  EXPECT_EQ(output_together.flush(), 0);
  EXPECT_EQ(output_one_by_one.flush(), 0);
  EXPECT_GT(together.writes.size(), 1U) << "the values should fill the buffer more than once";
  // Compares write by write, so both ways must also cut the text into buffers at the same places.
  EXPECT_EQ(together.writes, one_by_one.writes);
  std::string expected;
  for (const std::int32_t value : values) expected += std::to_string(value) + " ";
  std::string actual;
  for (const std::string& write : together.writes) actual += write;
  EXPECT_EQ(actual, expected);
}

TEST(ConsoleOutput, KeepsTheFirstErrorAndDropsLaterOutput) {
  recording_sink recorder;
  recorder.error = ENOSPC;
  console_output output(recorder.sink());
  output.write_int(1);
  EXPECT_EQ(output.flush(), ENOSPC);
  // cppcheck-suppress unreadVariable ; the sink reads it at the next flush
  recorder.error = 0;
  // The sink would accept this write now, so the missing "2 " shows that the stream itself dropped
  // it.
  output.write_int(2);
  EXPECT_EQ(output.flush(), ENOSPC);
  EXPECT_EQ(recorder.writes, std::vector<std::string>{"1 "});
}

// finish() is how a caller learns that output was lost: the status it gives, and one line on
// standard error however often it is asked.
TEST(ConsoleOutput, FinishReportsALostWriteOnceAndGivesStatus1) {
  struct row {
    int error;
    int status;
    std::string message;
  };
  const std::vector<row> rows = {
      {0, 0, ""},
      {ENOSPC, 1,
       std::string("intsort: cannot write standard output: ") + std::strerror(ENOSPC) + "\n"},
  };
  for (const row& r : rows) {
    recording_sink recorder;
    recorder.error = r.error;
    console_output output(recorder.sink());
    output.write_int(3);
    ::testing::internal::CaptureStderr();
    // No flush comes before this call, so the recorded "3 " shows that finish hands over the
    // buffer itself.
    const int first = output.finish();
    const int second = output.finish();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), r.message) << "error " << r.error;
    EXPECT_EQ(first, r.status) << "error " << r.error;
    EXPECT_EQ(second, r.status) << "error " << r.error;
    // A single write even after the failure shows that the second finish does not try the lost
    // bytes again.
    EXPECT_EQ(recorder.writes, std::vector<std::string>{"3 "}) << "error " << r.error;
  }
}

}  // namespace
}  // namespace intsort
