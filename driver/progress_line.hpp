#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "intsort/sequences/int_array.hpp"
#include "intsort/util/console_output.hpp"

namespace intsort::detail {

// The status line of a long run, for a user at a terminal, who can then tell a long sort from a
// hung program: the share of the compare-exchanges made, the time spent and an estimate of the
// time left, redrawn in place on standard error. Nothing shows in the first QUIET of the run, and
// the line is redrawn at most once a REDRAW. When standard error is not a terminal, or one whose
// TERM is "dumb", nothing at all is written: the program has no option to switch the line, so it
// decides as tools that show progress on their own do.
//
// The line is drawn at show() and, once input_read() has been called, on a thread of its own
// too, which redraws it with the last progress shown whenever a redraw is due: work that reports
// nothing for a while (a block of a thousand million values filled, the first piece of a long
// sort on one thread) does not hold it back. Its state is guarded by one lock, which show() and
// that thread take in turn.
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
  // writes nothing. The time counts from here, on `now`, which the line's own thread calls too.
  explicit progress_line(std::function<clock::time_point()> now = clock::now);
  // Writes on `where` whatever it is, with the time from `now`, at show() alone: no signal erases
  // it and no thread of its own draws it.
  progress_line(terminal where, std::function<clock::time_point()> now);
  // Erases the line.
  ~progress_line();
  progress_line(const progress_line&) = delete;
  progress_line& operator=(const progress_line&) = delete;

  // The run's input is read: the estimate of the time left goes by the pace from now on, and on
  // standard error the line's own thread starts, drawing at once where the line is due already.
  // Until then, and where no thread can be started, the line is drawn at show() alone: while the
  // program reads, the terminal may be the one the user types on.
  void input_read();

  // The sort has made `done` of its `total` compare-exchanges, running as `run` says where it is
  // given: the widest wording names the threads and the instruction set. Never throws: a redraw
  // that memory cannot be had for is dropped, since a sort's progress may not throw.
  void show(std::int64_t done, std::int64_t total, std::optional<sort_run> run = std::nullopt);

  // Stops the line's thread for good, then takes the line off the screen, the cursor back where
  // it began, so that what follows is written as though the line had never been; does nothing on
  // the screen if the line is not shown. A later show() draws it again.
  void erase();

 private:
  // What show() was last told; before it is, no compare-exchange is made.
  struct progress {
    std::int64_t done = 0;
    std::int64_t total = 0;
    std::optional<sort_run> run;
  };

  // Under lock_: draws `progress_` when a redraw is due at `now`.
  void redraw_if_due(clock::time_point now) noexcept;
  void draw(clock::time_point now);
  // The line's thread: a redraw when due, until erase() stops it.
  void redraw_on_time() noexcept;

  terminal terminal_;
  std::function<clock::time_point()> now_;
  bool on_standard_error_;
  clock::time_point start_;
  // Where the estimate's pace is measured from: the start, then where the input was read.
  clock::time_point pace_from_;
  // When a redraw is next due; the terminal is asked only then.
  clock::time_point next_redraw_;
  progress progress_;
  bool shown_ = false;
  std::mutex lock_;
  std::condition_variable stop_asked_;
  bool stopping_ = false;
  std::thread redrawer_;
};

}  // namespace intsort::detail
