#pragma once

#include <array>
#include <cstdint>

// The passes of the exchange sort, on each instruction set the program can use. Pass i compares
// element i with each later element j in turn, exchanging the two when element i is greater;
// exchange_sort runs passes 0 to count - 1. Every path makes exactly those comparisons, in an
// order that respects what each depends on, so after any passes every path leaves the values
// exactly as the plain loop does. One thread; nothing is allocated.
namespace intsort {

enum class instruction_set {
  portable,  // plain C++, for any processor
  sse2,      // 4 lanes; the baseline of x86-64 and of the 32-bit Windows build
  avx2,      // 8 lanes
  avx512,    // 16 lanes (AVX-512F)
};

inline constexpr std::array ALL_INSTRUCTION_SETS = {instruction_set::portable,
                                                    instruction_set::sse2, instruction_set::avx2,
                                                    instruction_set::avx512};

// "portable", "sse2", "avx2" or "avx512".
[[nodiscard]] const char* name(instruction_set set);

// Whether this build holds code for `set` and the processor running it can execute that code.
[[nodiscard]] bool can_run(instruction_set set);

// The fastest instruction set that can_run; exchange_sort uses it.
[[nodiscard]] instruction_set fastest_instruction_set();

// Runs passes [first, last) over values[0, count) with the code for `set`. Requires 0 <= first
// and can_run(set); passes from count - 1 on compare nothing, so `last` may exceed count, and a
// count of 0 or less touches nothing.
void exchange_passes(std::int32_t* values, std::int32_t count, std::int32_t first,
                     std::int32_t last, instruction_set set);

}  // namespace intsort
