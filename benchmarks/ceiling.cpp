// The ceiling of one instruction set, compiled once for each row of INTSORT_INSTRUCTION_SETS with
// the set's flag and lane operations (INTSORT_SET, INTSORT_LANES), like the set's kernels: chains
// of the set's own ordering of two vectors, so that throughput and not latency bounds it. The empty
// asm after each step keeps every vector in a register and stops the compiler from reasoning about
// their values.
#include <cstddef>
#include <cstdint>

#include "benchmarks/ceilings.hpp"
#include "sequences/exchange/set_entry.hpp"
#include INTSORT_LANES

namespace intsort::benchmarks {
namespace {

using detail::lanes;
using vector = lanes::vector;

// An empty asm that takes `value` in a register and may have changed it: a general register for
// one lane, a vector register ("x" on x86, "w" on AArch64) for more.
void keep_in_register(vector& value) {
  if constexpr (sizeof(vector) <= sizeof(void*)) {
    asm volatile("" : "+r"(value));
  } else {
#if defined(__aarch64__)
    asm volatile("" : "+w"(value));
#else
    asm volatile("" : "+x"(value));
#endif
  }
}

template <class... Vectors>
void keep(Vectors&... values) {
  (keep_in_register(values), ...);
}

}  // namespace

std::int64_t INTSORT_SET_ENTRY(ceiling_, INTSORT_SET)(std::int64_t steps) {
  // Each chain keeps the minimum of its variable and a shared vector in place and sends the
  // maximum on, as a level of stretches does. 64-bit code has the registers for ten
  // chains beside the shared vector and the temporaries, 32-bit code for five.
  vector shared{};
  keep(shared);
  // NOLINTBEGIN(readability-isolate-declaration)
  vector c0{}, c1{}, c2{}, c3{}, c4{};
#if defined(__x86_64__) || defined(__aarch64__)
  vector c5{}, c6{}, c7{}, c8{}, c9{};
  constexpr std::int64_t CHAINS = 10;
#else
  constexpr std::int64_t CHAINS = 5;
#endif
  // NOLINTEND(readability-isolate-declaration)
  const auto order = [&shared](vector& chain) {
    vector greatest = shared;
    lanes::order(chain, greatest);
    keep(greatest);
  };
  for (std::int64_t step = 0; step < steps; ++step) {
    order(c0);
    order(c1);
    order(c2);
    order(c3);
    order(c4);
#if defined(__x86_64__) || defined(__aarch64__)
    order(c5);
    order(c6);
    order(c7);
    order(c8);
    order(c9);
    keep(c0, c1, c2, c3, c4, c5, c6, c7, c8, c9);
#else
    keep(c0, c1, c2, c3, c4);
#endif
  }
  return steps * CHAINS * static_cast<std::int64_t>(lanes::WIDTH);
}

}  // namespace intsort::benchmarks
