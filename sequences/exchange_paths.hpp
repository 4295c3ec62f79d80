#pragma once

// Internal to the exchange sort: one entry point per instruction-set path, each defined in a
// source of its own that is compiled for its instruction set. Each runs passes [first, last)
// over values[0, count) as exchange_passes states.
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#define INTSORT_X86 1
#else
#define INTSORT_X86 0
#endif

namespace intsort::detail {

void exchange_passes_portable(std::int32_t* values, std::int32_t count, std::int32_t first,
                              std::int32_t last);

#if INTSORT_X86
void exchange_passes_sse2(std::int32_t* values, std::int32_t count, std::int32_t first,
                          std::int32_t last);
void exchange_passes_avx2(std::int32_t* values, std::int32_t count, std::int32_t first,
                          std::int32_t last);
void exchange_passes_avx512(std::int32_t* values, std::int32_t count, std::int32_t first,
                            std::int32_t last);
#endif

}  // namespace intsort::detail
