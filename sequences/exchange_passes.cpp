#include "sequences/exchange_passes.hpp"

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
#if defined(INTSORT_X86_PATHS)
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
    for (auto set = ALL_INSTRUCTION_SETS.rbegin(); set != ALL_INSTRUCTION_SETS.rend(); ++set) {
      if (can_run(*set)) return *set;
    }
    return instruction_set::portable;
  }();
  return fastest;
}

void exchange_passes(std::int32_t* values, std::int32_t count, std::int32_t first,
                     std::int32_t last, instruction_set set) {
  switch (set) {
#if defined(INTSORT_X86_PATHS)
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
