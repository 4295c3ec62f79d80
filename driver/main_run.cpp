#include "driver/main_run.hpp"

#include <cstdint>

#include "util/console_input.hpp"
#include "util/diagnostics.hpp"

namespace intsort {

int main_run(main_run_objects& objects) {
  objects.values = {nullptr, 0};
  // A first read that finds no integer leaves the count 0: the run then writes the value alone.
  std::int32_t requested = 0;
  (void)standard_input().read_int(requested);
  if (!read_int_array(objects.values, requested)) {
    report_unstorable_count(requested);
    return 1;
  }
  const std::int32_t sorted = exchange_sort(objects.values);
  print_int_array(objects.values, sorted);
  print_int_array(objects.values, objects.values.count / 2);
  print_formula(make_sample_record(objects.sample));
  return 0;
}

}  // namespace intsort
