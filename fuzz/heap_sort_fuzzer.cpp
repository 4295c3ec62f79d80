// The heap sort against std::ranges::sort, descending, on buffers of any values.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "fuzz/finding.hpp"
#include "fuzz/values_from_bytes.hpp"
#include "intsort/sequences/heap_sort.hpp"

using intsort::fuzzing::report_finding;

// Sorts one vector in place and compares it with a copy sorted by the standard library; the first
// mismatch aborts the process.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::int32_t> values = intsort::fuzzing::values_from_bytes(data, size);
  std::vector<std::int32_t> expected = values;
  // Descending, since a sort over a min-heap moves the least value left to the back each time: 2,
  // 3, 1 must end as 3, 2, 1.
  std::ranges::sort(expected, std::ranges::greater{});

  const std::int32_t* const result =
      intsort::heap_sort(values.data(), static_cast<std::int32_t>(values.size()));
  if (result != values.data()) report_finding("gave back another buffer", input);
  if (values != expected) report_finding("left the values out of descending order", input);
  return 0;
}
