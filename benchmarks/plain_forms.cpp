/*
 * Runs the shared plain exchange passes over a whole array, and copies integers one at a time from
 * one stream to another through fscanf and fprintf.
 */
#include "benchmarks/plain_forms.hpp"

#include "tests/support/plain_exchange.hpp"

namespace intsort::benchmarks {

void plain_exchange_sort(std::int32_t* values, std::int32_t count) {
  testing::plain_exchange_passes(values, count, 0, count);
}

void plain_read_write(std::FILE* input, std::FILE* output, std::int32_t count) {
  int value = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    (void)std::fscanf(input, "%d", &value);
    std::fprintf(output, "%d ", value);
  }
}

}  // namespace intsort::benchmarks
