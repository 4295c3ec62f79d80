#pragma once

#include <cstdint>
#include <span>

// The passes of the exchange sort, on each instruction set the program can use. Pass i compares
// element i with each later element j in turn, exchanging the two when element i is greater;
// exchange_sort runs passes 0 to count - 1. Every path makes exactly those comparisons, in an
// order that respects what each depends on, so after any passes every path leaves the values
// exactly as the plain loop does. One thread; nothing is allocated. What a routine requires is
// checked in debug builds, which end the program with a line naming the broken requirement.
namespace intsort {

// One row of instruction_set_paths() each, in this order: slowest first.
enum class instruction_set {
  portable,  // plain C++, for any processor
  sse2,      // 4 lanes; the baseline of x86-64 and of the 32-bit Windows build
  avx2,      // 8 lanes
  avx512,    // 16 lanes (AVX-512F)
};

// Runs passes [first, last) over values[0, count); see exchange_passes.
using exchange_passes_function = void (*)(std::int32_t* values, std::int32_t count,
                                          std::int32_t first, std::int32_t last);

// What the program knows of one instruction set. A new set is one enumerator, one row and one
// source of code.
struct instruction_set_path {
  instruction_set set;
  const char* name;
  // Whether the processor running the program can execute the set; null where `passes` is.
  bool (*processor_has)();
  // The set's code; null where this build holds none (the x86 sets elsewhere than on x86).
  exchange_passes_function passes;
  // How many passes the code runs in one sweep over the values: a call for a multiple of it
  // costs no more than the same passes in one call.
  std::int32_t sweep_passes;
};

// Every instruction set, one row each in the order of the enumeration.
[[nodiscard]] std::span<const instruction_set_path> instruction_set_paths();

// "portable", "sse2", "avx2" or "avx512".
[[nodiscard]] const char* name(instruction_set set);

// Whether this build holds code for `set` and the processor running it can execute that code.
[[nodiscard]] bool can_run(instruction_set set);

// The fastest instruction set that can_run.
[[nodiscard]] instruction_set fastest_instruction_set();

// The instruction set exchange_sort uses: fastest_instruction_set(), unless a
// scoped_instruction_set is in force.
[[nodiscard]] instruction_set sort_instruction_set();

// Makes `set` the one sort_instruction_set() returns while this object lives, so that the main run
// can be checked on every path the processor has; the previous choice comes back afterwards.
// Requires can_run(set). The program itself always sorts on the fastest path.
class scoped_instruction_set {
 public:
  explicit scoped_instruction_set(instruction_set set);
  ~scoped_instruction_set();
  scoped_instruction_set(const scoped_instruction_set&) = delete;
  scoped_instruction_set& operator=(const scoped_instruction_set&) = delete;

 private:
  const instruction_set* previous_;
  instruction_set set_;
};

// Runs passes [first, last) over values[0, count) with the code for `set`. Requires 0 <= first
// and can_run(set); passes from count - 1 on compare nothing, so `last` may exceed count, and a
// count of 0 or less touches nothing.
void exchange_passes(std::int32_t* values, std::int32_t count, std::int32_t first,
                     std::int32_t last, instruction_set set);

}  // namespace intsort
