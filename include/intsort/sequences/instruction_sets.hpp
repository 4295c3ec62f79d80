#pragma once

// The instruction sets of the exchange sort: the one list that the library, its build, its tests
// and its benchmarks all read. A new set is one row here and one source of lane operations,
// sequences/exchange/lanes_<name>.hpp; the build compiles the set's code with the row's compiler
// flag, and everything else takes the set from this list. Plain C++ comes first, then each
// architecture's rows, slowest first: the last row that a processor runs has its widest lanes.
//
// Columns: the name; the code's architecture: `any` for plain C++, which runs on every processor,
// `x86` for code that only x86 processors run, and only those with the feature that
// __builtin_cpu_supports tests, which follows, or `aarch64` for code that every 64-bit ARM
// processor runs, as it runs NEON, with no feature to test; the compiler flag: for x86,
// -m<feature>, which the configure checks, so that the code runs wherever the processor has the
// feature; for AArch64, only flags that shape the code and leave its instructions AArch64's
// baseline (-f...): NEON's is compiled without auto-increment addressing, for the reason in
// sequences/exchange/lanes_neon.hpp; the lanes of a vector. How each set's code is shaped and when
// its blocks pay, numbers measured on a processor or simulated for one, stand beside the code that
// uses them, in sequences/exchange/geometry.hpp.
//
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): the list is read by the preprocessor and CMake.
#define INTSORT_INSTRUCTION_SETS(ROW)          \
  ROW(portable, any, "", "", 1)                \
  ROW(sse2, x86, "sse2", "-msse2", 4)          \
  ROW(avx2, x86, "avx2", "-mavx2", 8)          \
  ROW(avx512, x86, "avx512f", "-mavx512f", 16) \
  ROW(neon, aarch64, "", "-fno-auto-inc-dec", 4)
