// The main run: read a count and that many integers, sort them, write them all, write the first
// half again, then write the sample record's value.
#include <cstdint>

#include "record/formula_record.hpp"
#include "sequences/int_array.hpp"
#include "util/console_input.hpp"
#include "util/diagnostics.hpp"

int main() {
  intsort::int_array values{nullptr, 0};
  // A first read that finds no integer leaves the count 0: the run then writes the value alone.
  std::int32_t requested = 0;
  (void)intsort::standard_input().read_int(requested);
  if (!intsort::read_int_array(values, requested)) {
    intsort::report_unstorable_count(requested);
    return 1;
  }
  const std::int32_t sorted = intsort::exchange_sort(values);
  intsort::print_int_array(values, sorted);
  intsort::print_int_array(values, values.count / 2);
  intsort::formula_record sample;
  intsort::print_formula(intsort::make_sample_record(sample));
  return 0;
}
