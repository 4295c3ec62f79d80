#pragma once

// The instruction sets of the exchange sort, slowest first: the one list that the library, its
// build, its tests and its benchmarks all read. A new set is one row here and one source of lane
// operations, sequences/exchange/lanes_<name>.hpp; the build compiles the set's code with the row's
// compiler flag, and everything else takes the set from this list.
//
// Columns: the name; `any` for plain C++, which runs on every processor, or `x86` for code that
// only x86 processors run, and only those with the feature that __builtin_cpu_supports tests,
// which follows; the compiler flag (-m<feature>, which the configure checks: the code runs wherever
// the processor has the feature); the lanes of a vector; then for x86-64 code and for 32-bit code
// in turn, the wave's groups and levels (its shape, see sequences/exchange/wave.hpp), the levels
// of the blocks of stretches (0 for none, see sequences/exchange/stretch_block.hpp) and the fewest
// values left for which a block runs rather than the wave. x86-64 code has 16 vector registers (32
// with AVX-512) and 32-bit code 8, which bound the levels a loop can keep in registers. The fewest
// values are where a block became the faster on AMD family 25 (0: wherever a block's own rule lets
// it run); there the x86-64 AVX-512 wave matches the blocks only from 200,000 values on.
//
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): the list is read by the preprocessor and CMake.
#define INTSORT_INSTRUCTION_SETS(ROW)                              \
  ROW(portable, any, "", "", 1, 1, 8, 0, 0, 1, 8, 0, 0)            \
  ROW(sse2, x86, "sse2", "-msse2", 4, 3, 3, 12, 10000, 1, 4, 4, 0) \
  ROW(avx2, x86, "avx2", "-mavx2", 8, 4, 3, 12, 0, 2, 3, 5, 0)     \
  ROW(avx512, x86, "avx512f", "-mavx512f", 16, 6, 4, 8, 200000, 2, 3, 6, 0)
