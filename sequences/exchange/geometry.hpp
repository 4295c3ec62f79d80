#pragma once

// Internal to the exchange sort: each instruction set's shapes, from INTSORT_INSTRUCTION_SETS, for
// the set's code and for its tests, which run every shape on emulated lanes on any processor.
// Everything here is evaluated while compiling, so that no object holds code of it: the objects
// compiled for a set of their own must define nothing that other code could link to.
#include <cstddef>
#include <cstdint>
#include <iterator>  // std::size

#include "intsort/sequences/exchange_passes.hpp"

namespace intsort::detail {

// `chains` chains of lanes, each lane holding `levels` running minima (see wave.hpp).
struct wave_shape {
  std::size_t chains;
  std::size_t levels;
};

// How one kind of code runs a set: its wave, the levels of the groups of its stretches
// (stretch_piece.hpp; 0 for none), the fewest values left for which stretches run rather than the
// wave (0: wherever a go of stretches pays), the wave's speed against the stretches', which a
// wave that threads share has to make up for (1 where there are no stretches), and the fewest
// values left for which a sort starts its threads at all. The wave's speed and the fewest values
// for stretches are the fallback: a sort from MEASURED_SET_FROM values on measures the first on
// the processor at hand and derives the second from it (shape_choice.hpp). `pairs` says whether
// one thread runs its pieces of stretches two at a time, side by side (exchange_stretches::
// run_pieces): where the registers hold both pieces' levels, their independent chains keep more
// of the vector units busy than one piece's.
struct code_shape {
  wave_shape wave;
  std::size_t levels;
  std::int32_t fewest_values;
  double wave_speed;
  std::int32_t fewest_values_for_threads;
  bool pairs;
};

// The code a shape is for: x86-64 code has 16 vector registers (32 with AVX-512), 32-bit x86
// code 8, and AArch64 code 32, which bound the levels a loop can keep in registers.
enum class architecture { x86_64, x86_32, aarch64 };

// The architecture of the code this source is compiled to; code of a processor without shapes of
// its own takes 32-bit x86's, made for the fewest registers.
constexpr architecture THIS_ARCHITECTURE =
#if defined(__x86_64__)
    architecture::x86_64;
#elif defined(__aarch64__)
    architecture::aarch64;
#else
    architecture::x86_32;
#endif

// One set's shape for one architecture's code.
struct set_shape {
  instruction_set set;
  architecture code;
  code_shape shape;
};

// Each set's shapes, in the list's order, one for each architecture whose code runs the set:
// plain C++ on every one, x86's sets in x86-64 and 32-bit code, AArch64's in its own. Every x86
// figure is where the code ran fastest, as doc/performance.md measures it ("The paths against
// their ceilings"): there the x86-64 AVX-512 wave matches the stretches up to 200,000 values, and
// in 32-bit code no wave that fits eight registers comes within a third of them. Starting threads
// costs the 32-bit program more than a sort of 50,000 values gains from them under Wine, which is
// where it was measured. AArch64's shapes are chosen by simulation, llvm-mca's processor models on
// the loops as compiled (doc/performance.md, "On 64-bit ARM"), since no ARM processor was at hand.
// In x86-64 code every vector set pairs its pieces (measured on a Zen 5, AMD family 26 model 2,
// 2027-01-01): AVX-512's 32 registers hold two pieces of 8 levels and their moving rows, a pair
// running 1.09 to 1.10 times as fast as the two one after the other; in the 16 of SSE2 and AVX2,
// pairs of 4 and 6 levels beat one piece of 12 (which a pair would spill) by a third and by 5 to
// 10%. In 32-bit code's 8 registers no pair fits, and no AArch64 processor or simulation has
// timed NEON's pairs.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-c-arrays): read while compiling, by index
constexpr set_shape SHAPES[] = {
    {instruction_set::portable,
     architecture::x86_64,
     {.wave = {.chains = 1, .levels = 8},
      .levels = 0,
      .fewest_values = 0,
      .wave_speed = 1.0,
      .fewest_values_for_threads = 0,
      .pairs = false}},
    {instruction_set::portable,
     architecture::x86_32,
     {.wave = {.chains = 1, .levels = 8},
      .levels = 0,
      .fewest_values = 0,
      .wave_speed = 1.0,
      .fewest_values_for_threads = 100000,
      .pairs = false}},
    {instruction_set::portable,
     architecture::aarch64,
     {.wave = {.chains = 1, .levels = 8},
      .levels = 0,
      .fewest_values = 0,
      .wave_speed = 1.0,
      .fewest_values_for_threads = 0,
      .pairs = false}},
    {instruction_set::sse2,
     architecture::x86_64,
     {.wave = {.chains = 3, .levels = 3},
      .levels = 4,
      .fewest_values = 10000,
      .wave_speed = 0.6,
      .fewest_values_for_threads = 0,
      .pairs = true}},
    {instruction_set::sse2,
     architecture::x86_32,
     {.wave = {.chains = 1, .levels = 4},
      .levels = 4,
      .fewest_values = 0,
      .wave_speed = 0.33,
      .fewest_values_for_threads = 100000,
      .pairs = false}},
    {instruction_set::avx2,
     architecture::x86_64,
     {.wave = {.chains = 4, .levels = 3},
      .levels = 6,
      .fewest_values = 0,
      .wave_speed = 0.5,
      .fewest_values_for_threads = 0,
      .pairs = true}},
    {instruction_set::avx2,
     architecture::x86_32,
     {.wave = {.chains = 2, .levels = 3},
      .levels = 5,
      .fewest_values = 0,
      .wave_speed = 0.4,
      .fewest_values_for_threads = 100000,
      .pairs = false}},
    {instruction_set::avx512,
     architecture::x86_64,
     {.wave = {.chains = 6, .levels = 4},
      .levels = 8,
      .fewest_values = 200000,
      .wave_speed = 1.0,
      .fewest_values_for_threads = 0,
      .pairs = true}},
    {instruction_set::avx512,
     architecture::x86_32,
     {.wave = {.chains = 2, .levels = 3},
      .levels = 6,
      .fewest_values = 0,
      .wave_speed = 0.3,
      .fewest_values_for_threads = 100000,
      .pairs = false}},
    {instruction_set::neon,
     architecture::aarch64,
     {.wave = {.chains = 5, .levels = 4},
      .levels = 10,
      .fewest_values = 0,
      .wave_speed = 0.85,
      .fewest_values_for_threads = 0,
      .pairs = false}},
};

// What each set's code column says of where it runs: the architectures it has shapes for.
enum class set_code { any, x86, aarch64 };

constexpr bool runs_on(set_code code, architecture target) {
  switch (code) {
    case set_code::any:
      return true;
    case set_code::x86:
      return target == architecture::x86_64 || target == architecture::x86_32;
    case set_code::aarch64:
      return target == architecture::aarch64;
  }
  return false;
}

// The lanes and the code column of each set, in the list's order.
struct listed_set {
  instruction_set set;
  set_code code;
  std::size_t width;
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-c-arrays): an array that INTSORT_INSTRUCTION_SETS fills
constexpr listed_set LISTED_SETS[] = {
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define INTSORT_LISTED(name, code, feature, flag, width) \
  {instruction_set::name, set_code::code, width},
    INTSORT_INSTRUCTION_SETS(INTSORT_LISTED)
#undef INTSORT_LISTED
};

constexpr std::size_t width_of(instruction_set set) {
  return LISTED_SETS[static_cast<std::size_t>(set)].width;
}

// The row of SHAPES that holds `set`'s shape for `target`'s code; std::size(SHAPES) for none.
constexpr std::size_t shape_row(instruction_set set, architecture target) {
  std::size_t row = 0;
  while (row < std::size(SHAPES) && (SHAPES[row].set != set || SHAPES[row].code != target)) ++row;
  return row;
}

// Whether `set` has a shape for `target`'s code.
constexpr bool has_shape(instruction_set set, architecture target) {
  return shape_row(set, target) < std::size(SHAPES);
}

// The shape of `set` for `target`'s code. Requires has_shape(set, target).
constexpr code_shape shape_of(instruction_set set, architecture target) {
  return SHAPES[shape_row(set, target)].shape;
}

// Every set of the list has one shape for each architecture whose code runs it, and none for
// another, in the list's order.
constexpr bool shapes_follow_the_list() {
  std::size_t row = 0;
  for (std::size_t i = 0; i < std::size(LISTED_SETS); ++i) {
    if (LISTED_SETS[i].set != static_cast<instruction_set>(i)) return false;
    for (const architecture target :
         {architecture::x86_64, architecture::x86_32, architecture::aarch64}) {
      if (!runs_on(LISTED_SETS[i].code, target)) continue;
      if (row == std::size(SHAPES) || SHAPES[row].set != LISTED_SETS[i].set ||
          SHAPES[row].code != target)
        return false;
      ++row;
    }
  }
  return row == std::size(SHAPES);
}
static_assert(shapes_follow_the_list());

// The passes that a wave of `shape` on `width` lanes runs in one sweep over the values: one
// running minimum per lane and level.
constexpr std::int32_t wave_passes(const wave_shape& shape, std::size_t width) {
  return static_cast<std::int32_t>(shape.chains * width * shape.levels);
}

}  // namespace intsort::detail
