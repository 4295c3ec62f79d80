#pragma once

#include <cstdint>

namespace intsort {

// n! in 32-bit wrap-around arithmetic (the low 32 bits of the product, read as signed), computed
// by recursion from n down to 0; 1 for n <= 0. From 34 on, the product holds the factor 2 at least
// 32 times, so the result is 0: those arguments answer at once, which keeps the recursion at most
// 34 calls deep.
[[nodiscard]] std::int32_t factorial(std::int32_t n);

// Exchanges the integers that `a` and `b` point to. Both are read before either is written, so
// the same pointer twice leaves its integer as it was.
void swap_ints(std::int32_t* a, std::int32_t* b);

}  // namespace intsort
