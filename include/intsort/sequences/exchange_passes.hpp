#pragma once

#include <cstdint>
#include <span>

#include "intsort/sequences/instruction_sets.hpp"

// The passes of the exchange sort, on each instruction set the program can use. Pass i compares
// element i with each later element j in turn, exchanging the two when element i is greater;
// exchange_sort runs passes 0 to count - 1. Every path makes exactly those comparisons, in an
// order that respects what each depends on, so after any passes every path leaves the values
// exactly as the plain loop does, on any number of threads. What a routine requires is checked in
// debug builds, which end the program with a line naming the broken requirement.
namespace intsort {

// One row of instruction_set_paths() each, in the order of INTSORT_INSTRUCTION_SETS: plain C++,
// then each architecture's sets, slowest first.
enum class instruction_set {
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define INTSORT_ENUMERATOR(name, ...) name,
  INTSORT_INSTRUCTION_SETS(INTSORT_ENUMERATOR)
#undef INTSORT_ENUMERATOR
};

// What the program knows of one instruction set.
struct instruction_set_path {
  instruction_set set;
  const char* name;
  // Whether the processor running the program can execute the set; null where this build holds
  // no code for it (an architecture's sets elsewhere: x86's on ARM, NEON on x86).
  bool (*processor_has)();
};

// Every instruction set, one row each in the order of the enumeration.
[[nodiscard]] std::span<const instruction_set_path> instruction_set_paths();

// The set's name in INTSORT_INSTRUCTION_SETS: "portable", "sse2", "avx2", "avx512" or "neon".
[[nodiscard]] const char* name(instruction_set set);

// Whether this build holds code for `set` and the processor running it can execute that code.
[[nodiscard]] bool can_run(instruction_set set);

// The last instruction set in the list that can_run: the widest lanes the processor has.
[[nodiscard]] instruction_set widest_instruction_set();

// Of the sets that can_run and have stretches, the one whose stretches sweep fastest here,
// measured once a process at the first call (some hundreds of microseconds): where a processor
// runs wide vectors as two halves, narrower lanes can be as fast and fill their stretches sooner.
[[nodiscard]] instruction_set measured_instruction_set();

// The fewest values for which exchange_sort measures its set: below, the measurement would cost
// more than it can gain.
inline constexpr std::int32_t MEASURED_SET_FROM = 20000;

// The instruction set exchange_sort uses for `count` values: a scoped_instruction_set's, where
// one is in force; measured_instruction_set() from MEASURED_SET_FROM values on; otherwise
// widest_instruction_set(). Every set leaves the same values.
[[nodiscard]] instruction_set sort_instruction_set(std::int32_t count = 0);

// Makes `set` the one sort_instruction_set() returns while this object lives, so that the main run
// can be checked on every path the processor has; the previous choice comes back afterwards.
// The choice is the process's: a sort that starts on any thread while the object lives uses it,
// and one already under way keeps the set it began with. Objects nest, so each must end before
// the one made before it, on whatever thread. Requires can_run(set). The program itself always
// sorts on the fastest path.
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
// count of 0 or less touches nothing. For many values still to sort, the passes go in blocks
// through a scratch buffer of count - first values (on threads, up to four copies of them),
// allocated for the call and released before it returns; where it cannot be had, they run with
// fewer copies or without, more slowly, to the same result. A block
// of enough values is shared by up to `threads` threads, and no more than the processors the
// process may run on (usable_processors), started for the call and ended before it returns;
// where fewer can be started, or other work on the processors holds them back, fewer share it,
// to the same result.
void exchange_passes(std::int32_t* values, std::int32_t count, std::int32_t first,
                     std::int32_t last, instruction_set set, std::int32_t threads = 1);

// How many passes exchange_passes runs as one block on `set` and up to `threads` threads when
// `values_left` values, from the first pass on, are still to sort: calls for whole blocks cost no
// more than one call for all. At least 1.
[[nodiscard]] std::int32_t block_passes(instruction_set set, std::int32_t values_left,
                                        std::int32_t threads = 1);

}  // namespace intsort
