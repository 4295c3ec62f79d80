// A user's program: sorts with heap_sort, builds the sample record, reads the version, and checks
// all three. Exits 0 when everything is as documented.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <intsort/record/formula_record.hpp>
#include <intsort/sequences/heap_sort.hpp>
#include <intsort/version.hpp>
#include <string>

// A consumer sees the public headers alone: neither the library's internal headers nor the
// project's tests are on its include path.
#if __has_include(<util/descriptor_io.hpp>) || __has_include(<sequences/exchange/wave.hpp>) || \
    __has_include(<tests/support/memory_console.hpp>)
#error "the library's internals or the project's tests are on the consumer's include path"
#endif

int main() {
  std::array<std::int32_t, 6> values = {3, -1, 7, 0, 7, -2147483647 - 1};
  intsort::heap_sort(values.data(), static_cast<std::int32_t>(values.size()));
  const std::array<std::int32_t, 6> descending = {7, 7, 3, 0, -1, -2147483647 - 1};
  intsort::formula_record record{};
  intsort::make_sample_record(record);
  const std::int32_t value = intsort::formula_value(record);
  std::free(record.cells);
  const std::string version = std::to_string(intsort::VERSION_MAJOR) + "." +
                              std::to_string(intsort::VERSION_MINOR) + "." +
                              std::to_string(intsort::VERSION_PATCH);
  if (values != descending || value != 16 || version != intsort::VERSION) {
    std::puts("consumer: wrong results");
    return 1;
  }
  std::printf("consumer: heap_sort, formula_value and version %s as documented\n",
              intsort::VERSION);
  return 0;
}
