// The main run built plainly, the form the whole program is measured against: scanf, the plain
// exchange loop and printf, at -O2.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/support/plain_exchange.hpp"

int main() {
  int count = 0;
  (void)std::scanf("%d", &count);
  // One value at least: a block of no bytes may be null.
  const std::size_t size = count > 0 ? static_cast<std::size_t>(count) : 1;
  auto* const values = static_cast<std::int32_t*>(std::calloc(size, sizeof(std::int32_t)));
  int scratch = 0;
  for (int i = 0; i < count; ++i) {
    (void)std::scanf("%d", &scratch);
    values[i] = scratch;
  }
  intsort::testing::plain_exchange_passes(values, count, 0, count);
  for (int i = 0; i < count; ++i) std::printf("%d ", values[i]);
  for (int i = 0; i < count / 2; ++i) std::printf("%d ", values[i]);
  std::printf("%d ", 6 + 2 * 5);
  std::free(values);
  return 0;
}
