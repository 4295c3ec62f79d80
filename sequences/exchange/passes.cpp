#include <array>
#include <cstddef>
#include <utility>

#include "intsort/sequences/exchange_passes.hpp"
#include "sequences/exchange/blocks.hpp"
#include "sequences/exchange/geometry.hpp"
#include "sequences/exchange/kernels.hpp"
#include "util/expects.hpp"

namespace intsort {
namespace {

// A row with a processor feature is x86 code, which the build holds only where INTSORT_X86_PATHS
// is defined; a row without one is plain C++. INTSORT_BY_FEATURE(portable, x86, feature) is
// `portable` for a row without a feature and `x86` for one with.
// NOLINTBEGIN(cppcoreguidelines-macro-usage)
#define INTSORT_FIRST_OF(first, ...) first
#define INTSORT_FIRST(...) INTSORT_FIRST_OF(__VA_ARGS__)
#define INTSORT_BY_FEATURE(portable, x86, ...) INTSORT_FIRST(__VA_OPT__(x86, ) portable)
#if defined(INTSORT_X86_PATHS)
#define INTSORT_IF_X86(x) x
#else
#define INTSORT_IF_X86(x) nullptr
#endif
// NOLINTEND(cppcoreguidelines-macro-usage)

bool always() { return true; }

constexpr std::array PATHS = {
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define INTSORT_PATH(set_name, feature, ...)                                          \
  instruction_set_path{                                                               \
      instruction_set::set_name, #set_name,                                           \
      INTSORT_BY_FEATURE(always, INTSORT_IF_X86(+[] {                                 \
                           return static_cast<bool>(__builtin_cpu_supports(feature)); \
                         }),                                                          \
                         feature)},
    INTSORT_INSTRUCTION_SETS(INTSORT_PATH)
#undef INTSORT_PATH
};

template <instruction_set Set>
constexpr detail::path_kernels kernels_for(detail::wave_kernel wave, detail::block_kernel block) {
  constexpr detail::path_geometry GEOMETRY = detail::geometry_of(Set);
  constexpr detail::code_shape SHAPE = detail::shape_for_this_build(GEOMETRY);
  return {wave, SHAPE.levels > 0 ? block : nullptr, static_cast<std::int32_t>(GEOMETRY.width),
          static_cast<std::int32_t>(SHAPE.levels), detail::wave_passes(SHAPE.wave, GEOMETRY.width)};
}

constexpr std::array KERNELS = {
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define INTSORT_KERNELS(set_name, feature, ...)                                      \
  kernels_for<instruction_set::set_name>(                                            \
      INTSORT_BY_FEATURE(detail::exchange_wave_##set_name,                           \
                         INTSORT_IF_X86(detail::exchange_wave_##set_name), feature), \
      INTSORT_BY_FEATURE(detail::exchange_block_##set_name,                          \
                         INTSORT_IF_X86(detail::exchange_block_##set_name), feature)),
    INTSORT_INSTRUCTION_SETS(INTSORT_KERNELS)
#undef INTSORT_KERNELS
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

const detail::path_kernels& detail::kernels_of(instruction_set set) {
  return KERNELS[static_cast<std::size_t>(set)];
}

std::span<const instruction_set_path> instruction_set_paths() { return PATHS; }

const char* name(instruction_set set) { return path_of(set).name; }

bool can_run(instruction_set set) {
  const instruction_set_path& path = path_of(set);
  return path.processor_has != nullptr && path.processor_has();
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

scoped_instruction_set::scoped_instruction_set(instruction_set set)
    : previous_(std::exchange(forced_set, &set_)), set_(set) {
  INTSORT_EXPECTS(can_run(set));
}

scoped_instruction_set::~scoped_instruction_set() { forced_set = previous_; }

void exchange_passes(std::int32_t* values, std::int32_t count, std::int32_t first,
                     std::int32_t last, instruction_set set) {
  INTSORT_EXPECTS(first >= 0);
  INTSORT_EXPECTS(can_run(set));
  const detail::path_kernels& kernels = detail::kernels_of(set);
  const detail::scratch_block scratch =
      first < last && detail::stretch_passes(kernels, count - first) > 0
          ? detail::allocate_scratch(count - first)
          : nullptr;
  detail::run_passes(kernels, values, count, first, last, scratch.get());
}

std::int32_t block_passes(instruction_set set, std::int32_t values_left) {
  const detail::path_kernels& kernels = detail::kernels_of(set);
  const std::int32_t stretches = detail::stretch_passes(kernels, values_left);
  return stretches > 0 ? stretches : kernels.wave_passes;
}

bool detail::compiled_with_optimisation() {
#if defined(__OPTIMIZE__)
  return true;
#else
  return false;
#endif
}

}  // namespace intsort
