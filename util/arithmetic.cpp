#include "intsort/util/arithmetic.hpp"

namespace intsort {

std::int32_t factorial(std::int32_t n) {
  constexpr std::int32_t FIRST_ZERO = 34;
  if (n <= 0) return 1;
  if (n >= FIRST_ZERO) return 0;
  // Unsigned arithmetic wraps modulo 2^32 by definition; the conversion back is modular in C++20.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(factorial(n - 1)) *
                                   static_cast<std::uint32_t>(n));
}

void swap_ints(std::int32_t* a, std::int32_t* b) {
  const std::int32_t first = *a;
  const std::int32_t second = *b;
  *a = second;
  *b = first;
}

}  // namespace intsort
