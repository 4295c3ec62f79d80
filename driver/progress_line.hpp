#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "intsort/util/console_output.hpp"

namespace intsort {

// The status line of a long sort, for a user at a terminal, who can then tell a long sort from a
// hung program: the share of the compare-exchanges made, the time spent and an estimate of the
// time left, redrawn in place on standard error. Nothing shows in the first QUIET of the sort,
// and the line is redrawn at most once a REDRAW. When standard error is not a terminal, nothing at
// all is written: the program has no option to switch the line, so it decides as tools that show
// progress on their own do.
class progress_line {
 public:
  using clock = std::chrono::steady_clock;
  static constexpr clock::duration QUIET = std::chrono::seconds(1);
  static constexpr clock::duration REDRAW = std::chrono::milliseconds(250);

  // On standard error when it is a terminal, and erased there by an interrupt (Ctrl-C) too;
  // otherwise writes nothing. The time counts from here.
  progress_line();
  // Writes through `sink` whatever it is, with the time from `now`; no interrupt erases it.
  progress_line(byte_sink sink, std::function<clock::time_point()> now);
  // Erases the line.
  ~progress_line();
  progress_line(const progress_line&) = delete;
  progress_line& operator=(const progress_line&) = delete;

  // The sort has made `done` of its `total` compare-exchanges.
  void show(std::int64_t done, std::int64_t total);

  // Takes the line off the screen, the cursor back where it began, so that what follows is
  // written as though the line had never been; does nothing if it is not shown.
  void erase();

 private:
  void draw(std::int64_t done, std::int64_t total, clock::time_point now);

  byte_sink sink_;
  std::function<clock::time_point()> now_;
  bool erased_by_interrupt_;
  clock::time_point start_;
  clock::time_point drawn_at_{};
  bool shown_ = false;
};

}  // namespace intsort
