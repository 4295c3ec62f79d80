#include "sequences/int_array.hpp"

#include "util/console_input.hpp"
#include "util/console_output.hpp"
#include "util/int_block.hpp"

namespace intsort {

bool read_int_array(int_array& array, std::int32_t count) {
  array.count = count;
  if (!allocate_int_block(count, array.data)) return false;
  console_input& input = standard_input();
  // One scratch value for the whole fill: a failed read repeats the value read last.
  std::int32_t scratch = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    (void)input.read_int(scratch);
    array.data[i] = scratch;
  }
  return true;
}

void print_int_array(const int_array& array, std::int32_t count) {
  console_output& output = standard_output();
  for (std::int32_t i = 0; i < count; ++i) output.write_int(array.data[i]);
}

}  // namespace intsort
