#include "intsort/sequences/int_array.hpp"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <span>

#include "intsort/util/console_input.hpp"
#include "intsort/util/console_output.hpp"
#include "intsort/util/int_block.hpp"

namespace intsort {

bool read_int_array(int_array& array, std::int32_t count) {
  return read_int_array(array, count, nullptr);
}

bool read_int_array(int_array& array, std::int32_t count,
                    const std::function<void()>& values_read) {
  array.count = count;
  if (!allocate_int_block(count, array.data)) return false;
  if (count <= 0) {
    if (values_read) values_read();
    return true;
  }
  const std::span<std::int32_t> values(array.data, static_cast<std::size_t>(count));
  // Once a read fails, every later one fails on the same text, so each element from there on
  // receives the value read last (0 before any), as a fill with one scratch value would leave.
  const std::size_t read = standard_input().read_ints(values);
  if (values_read) values_read();
  std::fill(values.begin() + static_cast<std::ptrdiff_t>(read), values.end(),
            read > 0 ? values[read - 1] : 0);
  return true;
}

void print_int_array(const int_array& array, std::int32_t count) {
  if (count > 0) standard_output().write_ints({array.data, static_cast<std::size_t>(count)});
}

}  // namespace intsort
