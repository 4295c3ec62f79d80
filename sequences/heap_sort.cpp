#include "intsort/sequences/heap_sort.hpp"

#include <cstddef>
#include <utility>

#include "util/expects.hpp"

namespace intsort {
namespace {

// The sift on 0-based indexes: index i is position i + 1, and its children are 2i + 1 and
// 2i + 2. Indexes are as wide as a pointer, so 2i + 2 cannot overflow for any 32-bit heap size.
void sift_from(std::int32_t* values, std::size_t hole, std::size_t size) {
  const std::int32_t held = values[hole];
  for (std::size_t child = 2 * hole + 1; child < size; child = 2 * hole + 1) {
    // Each level waits for the one above it; asking three levels ahead for the values the sift
    // may reach hides most of that wait on heaps larger than the caches.
    if (hole < size / 8) __builtin_prefetch(values + 8 * hole + 7);
    // The right child when it lies inside the heap and is strictly smaller. Which child that is
    // cannot be predicted, so it is added rather than branched on.
    if (child + 1 < size) child += static_cast<std::size_t>(values[child] > values[child + 1]);
    if (!(held > values[child])) break;
    values[hole] = values[child];
    hole = child;
  }
  values[hole] = held;
}

}  // namespace

void sift_down(std::int32_t* values, std::int32_t start, std::int32_t size) {
  INTSORT_EXPECTS(1 <= start && start <= size);
  sift_from(values, static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(size));
}

std::int32_t* heap_sort(std::int32_t* values, std::int32_t count) {
  if (count <= 0) return values;
  const auto size = static_cast<std::size_t>(count);
  for (std::size_t k = size; k >= 1; --k) sift_from(values, k - 1, size);
  for (std::size_t last = size; last > 1; --last) {
    std::swap(values[0], values[last - 1]);
    sift_from(values, 0, last - 1);
  }
  return values;
}

}  // namespace intsort
