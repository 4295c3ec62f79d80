/*
 * Sorts the array in place by running every exchange pass, and returns its count.
 */
#include "sequences/exchange_passes.hpp"
#include "sequences/int_array.hpp"

namespace intsort {

std::int32_t exchange_sort(int_array& array) {
  exchange_passes(array.data, array.count, 0, array.count, sort_instruction_set());
  return array.count;
}

}  // namespace intsort
