#pragma once

// Internal to the exchange sort: one entry point per instruction-set path, each defined in a
// source of its own that the build compiles for its instruction set. Each runs passes
// [first, last) over values[0, count) as exchange_passes states. The build defines
// INTSORT_X86_PATHS where the x86 paths exist.
#include <cstdint>

namespace intsort::detail {

void exchange_passes_portable(std::int32_t* values, std::int32_t count, std::int32_t first,
                              std::int32_t last);

#if defined(INTSORT_X86_PATHS)
void exchange_passes_sse2(std::int32_t* values, std::int32_t count, std::int32_t first,
                          std::int32_t last);
void exchange_passes_avx2(std::int32_t* values, std::int32_t count, std::int32_t first,
                          std::int32_t last);
void exchange_passes_avx512(std::int32_t* values, std::int32_t count, std::int32_t first,
                            std::int32_t last);
#endif

// Whether the library's sources were compiled with optimisation, as their build type's flags
// say: a release build without them runs its paths many times slower and stays correct, so only
// a check of this kind can tell.
[[nodiscard]] bool compiled_with_optimisation();

}  // namespace intsort::detail
