#include "intsort/sequences/heap_sort.hpp"
#include "intsort/util/console_input.hpp"
#include "intsort/util/console_output.hpp"
#include "intsort/util/int_block.hpp"
#include "util/diagnostics.hpp"

namespace intsort {

bool heap_sort_from_input() {
  console_input& input = standard_input();
  // One scratch value takes the count and then every value, so a failed read repeats the number
  // read before it. A count that cannot be read is 0.
  std::int32_t scratch = 0;
  (void)input.read_int(scratch);
  const std::int32_t count = scratch;
  std::int32_t* values = nullptr;
  if (!allocate_int_block(count, values)) {
    detail::report_refused_count(count);
    return false;
  }
  // Filled and printed back to front: the two reversals cancel, so the descending heap sort
  // comes out ascending.
  // Positions are counted from 1 so that no count, however negative, is stepped past.
  for (std::int32_t position = count; position > 0; --position) {
    (void)input.read_int(scratch);
    values[position - 1] = scratch;
  }
  heap_sort(values, count);
  console_output& output = standard_output();
  for (std::int32_t position = count; position > 0; --position)
    output.write_int(values[position - 1]);
  if (input.error() != 0) {
    detail::report_input_failure(input.error());
    return false;
  }
  return true;
}

}  // namespace intsort
