/*
 * Reads and prints single integers through the shared standard streams.
 */
#include "intsort/util/int_io.hpp"

#include "intsort/util/console_input.hpp"
#include "intsort/util/console_output.hpp"

namespace intsort {

std::int32_t read_int() {
  // Returned as is if the read stores nothing.
  std::int32_t value = 0;
  (void)standard_input().read_int(value);
  return value;
}

void print_int(std::int32_t value) { standard_output().write_int(value); }

}  // namespace intsort
