#include "driver/progress_line.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace intsort {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A line drawn into memory, on a clock the test moves by hand.
struct recorded_line {
  std::vector<std::string> writes;
  progress_line::clock::time_point now{};
  void wait(progress_line::clock::duration duration) { now += duration; }
  progress_line line{[this](std::span<const char> bytes) {
                       writes.emplace_back(bytes.data(), bytes.size());
                       return 0;
                     },
                     [this] { return now; }};
};

TEST(ProgressLine, StaysQuietInTheFirstSecond) {
  recorded_line recorded;
  recorded.wait(milliseconds(999));
  recorded.line.show(10, 100);
  recorded.line.erase();
  EXPECT_TRUE(recorded.writes.empty());
}

TEST(ProgressLine, ShowsTheShareDoneTheTimeSpentAndAnEstimateOfTheRest) {
  struct row {
    std::int64_t done, total;
    progress_line::clock::duration spent;
    std::string text;
  };
  const std::vector<row> rows = {
      {25, 100, seconds(1), "intsort: sorting, 25% done, 1 s spent, about 3 s left"},
      {999, 1000, seconds(2), "intsort: sorting, 99% done, 2 s spent, about 1 s left"},
      {1, 3, seconds(90), "intsort: sorting, 33% done, 1 min 30 s spent, about 3 min 00 s left"},
      {1, 2, seconds(3 * 3600 + 120),
       "intsort: sorting, 50% done, 3 h 02 min spent, about 3 h 02 min left"},
      {100, 100, seconds(5), "intsort: sorting, 100% done, 5 s spent"},
  };
  for (const row& r : rows) {
    recorded_line recorded;
    recorded.wait(r.spent);
    recorded.line.show(r.done, r.total);
    ASSERT_EQ(recorded.writes.size(), 1U) << r.text;
    EXPECT_EQ(recorded.writes[0], "\r" + r.text + "\033[K");
  }
}

TEST(ProgressLine, RedrawsAtMostFourTimesASecondAndErasesOnce) {
  recorded_line recorded;
  recorded.wait(seconds(1));
  recorded.line.show(10, 100);
  recorded.wait(milliseconds(249));
  recorded.line.show(20, 100);
  EXPECT_EQ(recorded.writes.size(), 1U);
  recorded.wait(milliseconds(1));
  recorded.line.show(30, 100);
  ASSERT_EQ(recorded.writes.size(), 2U);
  EXPECT_NE(recorded.writes[1].find("30% done"), std::string::npos) << recorded.writes[1];
  recorded.line.erase();
  recorded.line.erase();
  ASSERT_EQ(recorded.writes.size(), 3U);
  EXPECT_EQ(recorded.writes[2], "\r\033[K");
}

TEST(ProgressLine, ErasesWhatItShowedWhenItEnds) {
  std::vector<std::string> writes;
  progress_line::clock::time_point now{};
  {
    progress_line line(
        [&writes](std::span<const char> bytes) {
          writes.emplace_back(bytes.data(), bytes.size());
          return 0;
        },
        [&now] { return now; });
    now += seconds(2);
    line.show(1, 2);
  }
  ASSERT_EQ(writes.size(), 2U);
  EXPECT_EQ(writes.back(), "\r\033[K");
}

}  // namespace
}  // namespace intsort
