// The exchange sort against std::ranges::sort on arrays of any values.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/finding.hpp"
#include "fuzz/values_from_bytes.hpp"
#include "intsort/sequences/int_array.hpp"

using intsort::fuzzing::report_finding;

// Sorts one vector through an int_array that borrows its storage, then compares it with a copy
// sorted by the standard library; the first mismatch aborts. Fewer than four bytes give an empty
// array.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::int32_t> values = intsort::fuzzing::values_from_bytes(data, size);
  std::vector<std::int32_t> expected = values;
  std::ranges::sort(expected);

  const auto count = static_cast<std::int32_t>(values.size());
  intsort::int_array array{values.data(), count};
  const std::int32_t result = intsort::exchange_sort(array);
  if (result != count) report_finding("gave back another count than the array's", input);
  // The sort gets the array by mutable reference, so a moved pointer or altered count could go
  // unnoticed by the value comparison alone.
  if (array.data != values.data() || array.count != count) {
    report_finding("changed the array's fields", input);
  }
  if (values != expected) report_finding("left the values out of ascending order", input);
  return 0;
}
