#include "intsort/driver/main_run.hpp"

#include <cstdint>

#include "driver/progress_line.hpp"
#include "intsort/util/console_input.hpp"
#include "intsort/util/console_output.hpp"
#include "util/diagnostics.hpp"

namespace intsort {

namespace {

// The run's reads, sort and writes. Returns 1 for a refused count, 0 otherwise.
int read_sort_and_write(main_run_objects& objects) {
  objects.values = {nullptr, 0};
  // A first read that finds no integer leaves the count 0: the run then writes the value alone.
  std::int32_t requested = 0;
  (void)standard_input().read_int(requested);
  if (!read_int_array(objects.values, requested)) {
    detail::report_unstorable_count(requested);
    return 1;
  }
  std::int32_t sorted = 0;
  {
    // A status line for a long sort at a terminal, gone before the first byte of output.
    detail::progress_line progress;
    sorted = exchange_sort(objects.values,
                           [&progress](std::int64_t done, std::int64_t total, const sort_run& run) {
                             progress.show(done, total, run);
                           });
  }
  print_int_array(objects.values, sorted);
  print_int_array(objects.values, objects.values.count / 2);
  print_formula(make_sample_record(objects.sample));
  return 0;
}

}  // namespace

int main_run(main_run_objects& objects) {
  int status = read_sort_and_write(objects);
  // A failed read ended the input where it failed: the run went on as for input that ends there.
  if (const int error = standard_input().error(); error != 0) {
    detail::report_input_failure(error);
    status = 1;
  }
  if (standard_output().finish() != 0) status = 1;
  return status;
}

}  // namespace intsort
