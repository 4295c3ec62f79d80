#include "driver/progress_line.hpp"

#include <gtest/gtest.h>

#include <algorithm>  // std::min
#include <array>
#include <chrono>
#include <cstdint>
#include <new>  // std::bad_alloc
#include <string>
#include <vector>

#ifndef _WIN32
#include <atomic>
#include <csignal>

#include "tests/support/standard_error_terminal.hpp"
#endif

namespace intsort::detail {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A line drawn into memory, on a terminal and a clock the test changes by hand.
struct recorded_line {
  std::vector<std::string> writes;
  progress_line::clock::time_point now{};
  int columns = 80;
  bool in_foreground = true;
  void wait(progress_line::clock::duration duration) { now += duration; }
  progress_line line{{[this](std::span<const char> bytes) {
                        writes.emplace_back(bytes.data(), bytes.size());
                        return 0;
                      },
                      [this] { return columns; }, [this] { return in_foreground; }},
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
      // each side of the minute and of the hour
      {1, 2, seconds(59), "intsort: sorting, 50% done, 59 s spent, about 59 s left"},
      {1, 2, seconds(60), "intsort: sorting, 50% done, 1 min 00 s spent, about 1 min 00 s left"},
      {1, 2, seconds(3599),
       "intsort: sorting, 50% done, 59 min 59 s spent, about 59 min 59 s left"},
      {1, 2, seconds(3600), "intsort: sorting, 50% done, 1 h 00 min spent, about 1 h 00 min left"},
  };
  for (const row& r : rows) {
    recorded_line recorded;
    recorded.wait(r.spent);
    recorded.line.show(r.done, r.total);
    ASSERT_EQ(recorded.writes.size(), 1U) << r.text;
    EXPECT_EQ(recorded.writes[0], "\r" + r.text + "\033[K");
  }
}

// The time spent counts from the run's start, the estimate from where the input was read: the
// time before (a user typing at the terminal, say) says nothing of the sort's pace.
TEST(ProgressLine, EstimatesFromThePaceSinceTheInputWasRead) {
  recorded_line recorded;
  recorded.wait(seconds(10));
  recorded.line.input_read();
  recorded.wait(seconds(2));
  recorded.line.show(1, 2);
  ASSERT_EQ(recorded.writes.size(), 1U);
  EXPECT_EQ(recorded.writes[0], "\rintsort: sorting, 50% done, 12 s spent, about 2 s left\033[K");
}

TEST(ProgressLine, StaysNarrowerThanTheTerminal) {
  struct row {
    int columns;
    std::int64_t done;
    std::string text;
  };
  const std::vector<row> rows = {
      // a terminal that does not tell its width is taken as 80 columns wide
      {0, 37, "intsort: sorting, 37% done, 12 s spent, about 21 s left"},
      {80, 37, "intsort: sorting, 37% done, 12 s spent, about 21 s left"},
      // one column is left free; then shorter wordings, then the shortest cut
      {56, 37, "intsort: sorting, 37% done, 12 s spent, about 21 s left"},
      {55, 37, "intsort: 37% done, about 21 s left"},
      {35, 37, "intsort: 37% done, about 21 s left"},
      {34, 37, "37% done, 21 s left"},
      {20, 37, "37% done, 21 s left"},
      {19, 37, "37% done, 21 s lef"},
      {1, 37, ""},
      // without an estimate
      {40, 100, "intsort: sorting, 100% done, 12 s spent"},
      {39, 100, "intsort: 100% done"},
      {18, 100, "100% done"},
  };
  for (const row& r : rows) {
    recorded_line recorded;
    recorded.columns = r.columns;
    recorded.wait(seconds(12));
    recorded.line.show(r.done, 100);
    ASSERT_EQ(recorded.writes.size(), 1U) << r.columns;
    EXPECT_EQ(recorded.writes[0], "\r" + r.text + "\033[K") << r.columns;
  }
}

// A sort that says how it runs: its threads and instruction set lead, before the time spent,
// which goes first where the line is too narrow, then the wordings without them.
TEST(ProgressLine, NamesTheThreadsAndTheInstructionSetOfTheSort) {
  struct row {
    int columns;
    sort_run run;
    std::string text;
  };
  const std::vector<row> rows = {
      {80,
       {8, instruction_set::avx2},
       "intsort: sorting on 8 threads, AVX2, 37% done, 12 s spent, about 21 s left"},
      {80,
       {1, instruction_set::avx512},
       "intsort: sorting on one thread, AVX-512, 37% done, 12 s spent, about 21 s left"},
      {80,
       {3, instruction_set::sse2},
       "intsort: sorting on 3 threads, SSE2, 37% done, 12 s spent, about 21 s left"},
      // narrower: the time spent goes first, then how the sort runs
      {82,
       {1, instruction_set::portable},
       "intsort: sorting on one thread, no vector instructions, 37% done, about 21 s left"},
      {74,
       {8, instruction_set::avx2},
       "intsort: sorting on 8 threads, AVX2, 37% done, about 21 s left"},
      {63,
       {8, instruction_set::avx2},
       "intsort: sorting on 8 threads, AVX2, 37% done, about 21 s left"},
      {62, {8, instruction_set::avx2}, "intsort: sorting, 37% done, 12 s spent, about 21 s left"},
  };
  for (const row& r : rows) {
    recorded_line recorded;
    recorded.columns = r.columns;
    recorded.wait(seconds(12));
    recorded.line.show(37, 100, r.run);
    ASSERT_EQ(recorded.writes.size(), 1U) << r.text;
    EXPECT_EQ(recorded.writes[0], "\r" + r.text + "\033[K");
  }
}

// A redraw that memory cannot be had for is dropped without a word, since the sort it follows
// may not be stopped by it; the next one draws again.
TEST(ProgressLine, ARedrawWithoutMemoryIsDropped) {
  recorded_line recorded;
  bool out_of_memory = true;
  progress_line line{{[&](std::span<const char> bytes) {
                        if (out_of_memory) throw std::bad_alloc();
                        recorded.writes.emplace_back(bytes.data(), bytes.size());
                        return 0;
                      },
                      [] { return 80; }, [] { return true; }},
                     [&recorded] { return recorded.now; }};
  recorded.wait(seconds(2));
  EXPECT_NO_THROW(line.show(1, 2, sort_run{2, instruction_set::avx2}));
  EXPECT_TRUE(recorded.writes.empty());
  out_of_memory = false;
  recorded.wait(seconds(1));
  line.show(1, 2, sort_run{2, instruction_set::avx2});
  EXPECT_EQ(recorded.writes.size(), 1U);
}

TEST(ProgressLine, AsksTheWidthAtEachRedraw) {
  recorded_line recorded;
  recorded.wait(seconds(12));
  recorded.line.show(37, 100);
  recorded.columns = 20;
  recorded.wait(seconds(1));
  recorded.line.show(40, 100);
  ASSERT_EQ(recorded.writes.size(), 2U);
  EXPECT_EQ(recorded.writes[1], "\r40% done, 20 s left\033[K");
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

TEST(ProgressLine, DrawsNothingFromTheBackgroundAndTakesUpInFront) {
  recorded_line recorded;
  recorded.in_foreground = false;
  recorded.wait(seconds(2));
  recorded.line.show(10, 100);
  EXPECT_TRUE(recorded.writes.empty());
  recorded.in_foreground = true;
  recorded.wait(milliseconds(250));
  recorded.line.show(20, 100);
  ASSERT_EQ(recorded.writes.size(), 1U);
  EXPECT_NE(recorded.writes[0].find("20% done"), std::string::npos) << recorded.writes[0];
  // Sent to the background while shown (a stop erased it there): the end writes nothing either.
  recorded.in_foreground = false;
  recorded.wait(seconds(1));
  recorded.line.show(30, 100);
  recorded.line.erase();
  EXPECT_EQ(recorded.writes.size(), 1U);
}

TEST(ProgressLine, ErasesWhatItShowedWhenItEnds) {
  std::vector<std::string> writes;
  progress_line::clock::time_point now{};
  {
    progress_line line({[&writes](std::span<const char> bytes) {
                          writes.emplace_back(bytes.data(), bytes.size());
                          return 0;
                        },
                        [] { return 80; }, [] { return true; }},
                       [&now] { return now; });
    now += seconds(2);
    line.show(1, 2);
  }
  ASSERT_EQ(writes.size(), 2U);
  EXPECT_EQ(writes.back(), "\r\033[K");
}

#ifndef _WIN32
using testing::standard_error_on_terminal;

// A signal handler can reach only what is global.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
volatile std::sig_atomic_t caller_handler_runs = 0;
void caller_handler(int /*signal*/) { caller_handler_runs = caller_handler_runs + 1; }

// Once the input is read, the line's own thread draws it when due, though the sort has told
// nothing yet (it fills a large block, or runs its first long piece); erased, it draws no more.
TEST(ProgressLineOnATerminal, IsDrawnWhenDueThoughTheSortTellsNothing) {
  standard_error_on_terminal terminal;
  std::atomic<progress_line::clock::time_point> now{};
  progress_line line([&now] { return now.load(); });
  line.input_read();
  now = now.load() + seconds(2);
  // The thread draws at its next look, within a REDRAW of real time; the bound only keeps a
  // broken line from hanging the test.
  std::string shown;
  for (int look = 0; look < 600 && !shown.ends_with("\033[K"); ++look)
    shown += terminal.arriving(milliseconds(100));
  EXPECT_EQ(shown, "\rintsort: sorting, 0% done, 2 s spent\033[K");
  line.erase();
  now = now.load() + seconds(2);
  EXPECT_EQ(terminal.written(), "\r\033[K");
}

TEST(ProgressLineOnATerminal, RunsTheCallersInterruptHandlerAndGivesItBack) {
  struct sigaction caller {};
  caller.sa_handler = caller_handler;
  sigemptyset(&caller.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGINT, &caller, &before), 0);
  {
    standard_error_on_terminal terminal;
    progress_line::clock::time_point now{};
    progress_line line([&now] { return now; });
    now += seconds(2);
    line.show(1, 2);
    EXPECT_NE(terminal.written().find("50% done"), std::string::npos);
    // While the line shows, an interrupt erases it and then meets the caller's handler.
    ASSERT_EQ(::raise(SIGINT), 0);
    EXPECT_EQ(caller_handler_runs, 1);
    EXPECT_EQ(terminal.written(), "\r\033[K");
    line.erase();
    EXPECT_EQ(terminal.written(), "\r\033[K");
    // Erased, the line has given the interrupt back: the caller's handler alone runs.
    struct sigaction after {};
    ASSERT_EQ(::sigaction(SIGINT, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, &caller_handler);
    ASSERT_EQ(::raise(SIGINT), 0);
    EXPECT_EQ(caller_handler_runs, 2);
    EXPECT_EQ(terminal.written(), "");
  }
  ASSERT_EQ(::sigaction(SIGINT, &before, nullptr), 0);
}
#endif

}  // namespace
}  // namespace intsort::detail
