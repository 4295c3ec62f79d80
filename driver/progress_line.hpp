#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "intsort/sequences/int_array.hpp"
#include "intsort/util/console_output.hpp"

namespace intsort::detail {

// The status line of a long sort, for a user at a terminal, who can then tell a long sort from a
// hung program: the share of the compare-exchanges made, the time spent and an estimate of the
// time left, redrawn in place on standard error. Nothing shows in the first QUIET of the sort,
// and the line is redrawn at most once a REDRAW. When standard error is not a terminal, or one
// whose TERM is "dumb", nothing at all is written: the program has no option to switch the line,
// so it decides as tools that show progress on their own do.
class progress_line {
 public:
  using clock = std::chrono::steady_clock;
  static constexpr clock::duration QUIET = std::chrono::seconds(1);
  static constexpr clock::duration REDRAW = std::chrono::milliseconds(250);
  // The width taken for a terminal that does not tell its own.
  static constexpr int DEFAULT_COLUMNS = 80;

  // Where the line is drawn, asked again at every redraw.
  struct terminal {
    byte_sink write;
    // Its width in columns now, 0 when unknown. The line stays one column narrower, so that
    // writing it never moves the cursor to the next row, whence "\r" could not take it back.
    std::function<int()> columns;
    // Whether the process may draw on it now (it is not a job in the background).
    std::function<bool()> in_foreground;
  };

  // On standard error when it is a terminal whose TERM is not "dumb", erased there also when a
  // signal ends or stops the process (SIGINT, SIGTERM, SIGTSTP; Ctrl-C on Windows); otherwise
  // writes nothing. The time counts from here, on `now`.
  explicit progress_line(std::function<clock::time_point()> now = clock::now);
  // Writes on `where` whatever it is, with the time from `now`; no signal erases it.
  progress_line(terminal where, std::function<clock::time_point()> now);
  // Erases the line.
  ~progress_line();
  progress_line(const progress_line&) = delete;
  progress_line& operator=(const progress_line&) = delete;

  // The sort has made `done` of its `total` compare-exchanges, running as `run` says where it is
  // given: the widest wording names the threads and the instruction set. Never throws: a redraw
  // that memory cannot be had for is dropped, since a sort's progress may not throw.
  void show(std::int64_t done, std::int64_t total, std::optional<sort_run> run = std::nullopt);

  // Takes the line off the screen, the cursor back where it began, so that what follows is
  // written as though the line had never been; does nothing if it is not shown.
  void erase();

 private:
  void draw(std::int64_t done, std::int64_t total, const std::optional<sort_run>& run,
            clock::time_point now);

  terminal terminal_;
  std::function<clock::time_point()> now_;
  bool on_standard_error_;
  clock::time_point start_;
  // When a redraw is next due; the terminal is asked only then.
  clock::time_point next_redraw_;
  bool shown_ = false;
};

}  // namespace intsort::detail
