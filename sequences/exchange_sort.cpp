#include <utility>

#include "sequences/int_array.hpp"

namespace intsort {

std::int32_t exchange_sort(int_array& array) {
  const std::int32_t count = array.count;
  std::int32_t* const values = array.data;
  for (std::int32_t i = 0; i < count; ++i) {
    for (std::int32_t j = i + 1; j < count; ++j) {
      if (values[i] > values[j]) std::swap(values[i], values[j]);
    }
  }
  return count;
}

}  // namespace intsort
