#pragma once

#include <cstdint>
#include <utility>

namespace intsort::testing {

// Passes [first, last) of the exchange sort as the plain loop states them: the reference that
// every faster path is checked against and measured against. Pass i compares element i with each
// later element in turn and exchanges the two when element i is greater.
inline void plain_exchange_passes(std::int32_t* values, std::int32_t count, std::int32_t first,
                                  std::int32_t last) {
  for (std::int32_t i = first; i < last && i < count; ++i) {
    for (std::int32_t j = i + 1; j < count; ++j) {
      if (values[i] > values[j]) std::swap(values[i], values[j]);
    }
  }
}

}  // namespace intsort::testing
