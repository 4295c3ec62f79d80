/*
 * Chooses which instruction set's code runs the exchange sort's passes, and calls it. One constant
 * table holds a row per set, with its name, processor test and entry point, and lookups index it
 * by the enumeration's value. sort_instruction_set gives the set forced by a live
 * scoped_instruction_set, or else the fastest that can run. exchange_passes itself ignores the
 * forced set and runs the one its caller passes.
 */
#include "intsort/sequences/exchange_passes.hpp"

#include <array>
#include <cstddef>
#include <utility>

#include "sequences/exchange_paths.hpp"
#include "sequences/exchange_shapes.hpp"
#include "util/expects.hpp"

namespace intsort {
namespace {

bool always() { return true; }

#if defined(INTSORT_X86_PATHS)
// Passes per sweep for the shape this build uses: AVX2 on x86-64 gives 4 groups * 8 lanes * 3
// levels = 96.
constexpr std::int32_t x86_sweep_passes(const detail::path_geometry& geometry) {
  return detail::sweep_passes(detail::shape_for_this_build(geometry), geometry.width);
}
#endif

// Rows also stand from narrowest to widest, which fastest_instruction_set relies on when it
// searches from the back. Without the x86 paths their rows stay, with null functions, so that
// indexes still match and can_run answers false.
constexpr std::array PATHS = {
    instruction_set_path{instruction_set::portable, "portable", always,
                         detail::exchange_passes_portable,
                         detail::sweep_passes(detail::PORTABLE_SHAPE, 1)},
#if defined(INTSORT_X86_PATHS)
    instruction_set_path{instruction_set::sse2, "sse2",
                         [] { return static_cast<bool>(__builtin_cpu_supports("sse2")); },
                         detail::exchange_passes_sse2, x86_sweep_passes(detail::SSE2_GEOMETRY)},
    instruction_set_path{instruction_set::avx2, "avx2",
                         [] { return static_cast<bool>(__builtin_cpu_supports("avx2")); },
                         detail::exchange_passes_avx2, x86_sweep_passes(detail::AVX2_GEOMETRY)},
    instruction_set_path{instruction_set::avx512, "avx512",
                         [] { return static_cast<bool>(__builtin_cpu_supports("avx512f")); },
                         detail::exchange_passes_avx512, x86_sweep_passes(detail::AVX512_GEOMETRY)},
#else
    instruction_set_path{instruction_set::sse2, "sse2", nullptr, nullptr, 1},
    instruction_set_path{instruction_set::avx2, "avx2", nullptr, nullptr, 1},
    instruction_set_path{instruction_set::avx512, "avx512", nullptr, nullptr, 1},
#endif
};

// A set is its row's index: looking it up needs no branch that a forgotten set could fall into.
constexpr bool rows_in_enumeration_order() {
  for (std::size_t i = 0; i < PATHS.size(); ++i) {
    if (PATHS[i].set != static_cast<instruction_set>(i)) return false;
  }
  return true;
}
static_assert(rows_in_enumeration_order());

const instruction_set_path& path_of(instruction_set set) {
  return PATHS[static_cast<std::size_t>(set)];
}

// The choice of a scoped_instruction_set in force: process-wide, as the processor it stands in for.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
const instruction_set* forced_set = nullptr;

}  // namespace

std::span<const instruction_set_path> instruction_set_paths() { return PATHS; }

bool detail::compiled_with_optimisation() {
#if defined(__OPTIMIZE__)
  return true;
#else
  return false;
#endif
}

const char* name(instruction_set set) { return path_of(set).name; }

bool can_run(instruction_set set) {
  const instruction_set_path& path = path_of(set);
  // The null test must come first: a row without code has a null processor_has too.
  return path.passes != nullptr && path.processor_has();
}

instruction_set fastest_instruction_set() {
  // The processor does not change while the program runs: ask it once.
  static const instruction_set fastest = [] {
    for (auto path = PATHS.rbegin(); path != PATHS.rend(); ++path) {
      if (can_run(path->set)) return path->set;
    }
    return instruction_set::portable;
  }();
  return fastest;
}

instruction_set sort_instruction_set() {
  return forced_set != nullptr ? *forced_set : fastest_instruction_set();
}

// forced_set points into this object, so it must stay where it is while in force. Taking the
// address of set_ before it is initialised is fine, as nothing reads it until then.
scoped_instruction_set::scoped_instruction_set(instruction_set set)
    : previous_(std::exchange(forced_set, &set_)), set_(set) {
  INTSORT_EXPECTS(can_run(set));
}

// Restoring the previous pointer lets scopes nest, provided they end in reverse order of their
// start.
scoped_instruction_set::~scoped_instruction_set() { forced_set = previous_; }

void exchange_passes(std::int32_t* values, std::int32_t count, std::int32_t first,
                     std::int32_t last, instruction_set set) {
  INTSORT_EXPECTS(first >= 0);
  INTSORT_EXPECTS(can_run(set));
  path_of(set).passes(values, count, first, last);
}

}  // namespace intsort
