#pragma once

// The kernel of every ceiling, instantiated in each set's source with the set's vector type and
// operations: chains that each take the minimum with a shared vector and as many that take the
// maximum, so that no chain waits on another and each instruction writes its own register. The
// empty asm after each step keeps every vector in a register and stops the compiler from
// reasoning about their values. x86-64 code has the registers for six chains of each; 32-bit
// code, with eight, for four chains of minima and three of maxima beside the shared vector.
#include <cstdint>

namespace intsort::benchmarks::detail {

#if defined(__x86_64__)
inline constexpr std::int64_t CHAINS = 12;
#else
inline constexpr std::int64_t CHAINS = 7;
#endif

// An empty asm that takes `value` in a register and may have changed it.
template <class Value>
void keep_in_register(Value& value) {
  if constexpr (sizeof(Value) <= sizeof(void*)) {
    asm volatile("" : "+r"(value));
  } else {
    asm volatile("" : "+x"(value));
  }
}

template <class... Values>
void keep(Values&... values) {
  (keep_in_register(values), ...);
}

// Runs `steps` steps of CHAINS minima or maxima of a whole vector, and returns the
// compare-exchanges made: one for each minimum and maximum pair of a lane.
template <class Vector, class Lower, class Upper>
std::int64_t run_ceiling(std::int64_t steps, std::int64_t lanes, Lower lower, Upper upper) {
  Vector shared{};
  keep(shared);
  // One variable a chain, so that each lives in a register of its own.
  // NOLINTBEGIN(readability-isolate-declaration)
  Vector l0{}, l1{}, l2{}, l3{}, h0{}, h1{}, h2{};
#if defined(__x86_64__)
  Vector l4{}, l5{}, h3{}, h4{}, h5{};
#endif
  // NOLINTEND(readability-isolate-declaration)
  for (std::int64_t step = 0; step < steps; ++step) {
    l0 = lower(l0, shared);
    h0 = upper(h0, shared);
    l1 = lower(l1, shared);
    h1 = upper(h1, shared);
    l2 = lower(l2, shared);
    h2 = upper(h2, shared);
    l3 = lower(l3, shared);
#if defined(__x86_64__)
    h3 = upper(h3, shared);
    l4 = lower(l4, shared);
    h4 = upper(h4, shared);
    l5 = lower(l5, shared);
    h5 = upper(h5, shared);
    keep(l0, l1, l2, l3, l4, l5, h0, h1, h2, h3, h4, h5);
#else
    keep(l0, l1, l2, l3, h0, h1, h2);
#endif
  }
  return steps * CHAINS * lanes / 2;
}

}  // namespace intsort::benchmarks::detail
