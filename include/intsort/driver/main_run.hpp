#pragma once

#include "intsort/record/formula_record.hpp"
#include "intsort/sequences/int_array.hpp"

namespace intsort {

// The objects of one main run, kept in the caller's storage. The run never releases their heap
// blocks (the values and the sample's cell table): a process keeps them until it ends, and a
// caller that runs the main run many times in one process may release them afterwards.
struct main_run_objects {
  int_array values;
  formula_record sample;
};

// The whole main run: reads a count with "%d" from standard_input() (0 if no integer is found),
// fills objects.values with read_int_array, sorts it with exchange_sort (a progress line on
// standard error from the end of the reads to the output, where that is a terminal, drawn by a
// thread of its own), writes every sorted value
// and then the first values.count / 2 again with "%d " to standard_output(), fills objects.sample
// with make_sample_record and writes its value, then finishes standard_output(). Returns the exit
// status, which the program's main returns: 0 after a completed run; 1 for a count whose values
// cannot be stored, having written one line naming the count to standard error and nothing to
// standard output; 1 when standard input failed to read (the run is made on the values read before
// the failure) or standard output failed to write, with one line on standard error for each.
[[nodiscard]] int main_run(main_run_objects& objects);

}  // namespace intsort
