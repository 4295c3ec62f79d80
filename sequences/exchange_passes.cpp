#include "sequences/exchange_passes.hpp"

#include <iterator>

#include "sequences/exchange_paths.hpp"

namespace intsort {

const char* name(instruction_set set) {
  switch (set) {
    case instruction_set::portable:
      return "portable";
    case instruction_set::sse2:
      return "sse2";
    case instruction_set::avx2:
      return "avx2";
    case instruction_set::avx512:
      return "avx512";
  }
  return "unknown";
}

bool can_run(instruction_set set) {
  switch (set) {
    case instruction_set::portable:
      return true;
#if INTSORT_X86
    case instruction_set::sse2:
      return __builtin_cpu_supports("sse2");
    case instruction_set::avx2:
      return __builtin_cpu_supports("avx2");
    case instruction_set::avx512:
      return __builtin_cpu_supports("avx512f");
#endif
    default:
      return false;
  }
}

instruction_set fastest_instruction_set() {
  // The processor does not change while the program runs: ask it once.
  static const instruction_set fastest = [] {
    for (auto set = std::rbegin(ALL_INSTRUCTION_SETS); set != std::rend(ALL_INSTRUCTION_SETS);
         ++set) {
      if (can_run(*set)) return *set;
    }
    return instruction_set::portable;
  }();
  return fastest;
}

void exchange_passes(std::int32_t* values, std::int32_t count, std::int32_t first,
                     std::int32_t last, instruction_set set) {
  switch (set) {
#if INTSORT_X86
    case instruction_set::sse2:
      return detail::exchange_passes_sse2(values, count, first, last);
    case instruction_set::avx2:
      return detail::exchange_passes_avx2(values, count, first, last);
    case instruction_set::avx512:
      return detail::exchange_passes_avx512(values, count, first, last);
#endif
    default:
      return detail::exchange_passes_portable(values, count, first, last);
  }
}

}  // namespace intsort
