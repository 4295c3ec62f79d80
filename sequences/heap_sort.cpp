#include "sequences/heap_sort.hpp"

#include <cstddef>
#include <utility>

namespace intsort {
namespace {

// Positions are 64-bit so that 2p + 1 cannot overflow for any 32-bit heap size.
using position = std::int64_t;

// cppcheck-suppress constParameter ; the element handed out is written through
std::int32_t& at(std::int32_t* values, position p) {
  return values[static_cast<std::size_t>(p - 1)];
}

// The child of `parent` that the sift follows: the left one unless the right one lies inside the
// heap and is strictly smaller. The result may lie past the heap, meaning no child.
position smaller_child(std::int32_t* values, position parent, position size) {
  const position left = 2 * parent;
  return (left < size && at(values, left) > at(values, left + 1)) ? left + 1 : left;
}

}  // namespace

void sift_down(std::int32_t* values, std::int32_t start, std::int32_t size) {
  const std::int32_t held = at(values, start);
  position hole = start;
  for (position child = smaller_child(values, hole, size);
       child <= size && held > at(values, child); child = smaller_child(values, hole, size)) {
    at(values, hole) = at(values, child);
    hole = child;
  }
  at(values, hole) = held;
}

std::int32_t* heap_sort(std::int32_t* values, std::int32_t count) {
  if (count <= 0) return values;
  for (std::int32_t k = count; k >= 1; --k) sift_down(values, k, count);
  for (std::int32_t last = count; last > 1; --last) {
    std::swap(at(values, 1), at(values, last));
    sift_down(values, 1, last - 1);
  }
  return values;
}

}  // namespace intsort
