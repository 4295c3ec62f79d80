#include <array>
#include <atomic>
#include <cstddef>

#include "intsort/sequences/exchange_passes.hpp"
#include "sequences/exchange/code_kinds.hpp"
#include "sequences/exchange/geometry.hpp"
#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/kernels_of_shape.hpp"
#include "sequences/exchange/set_choice.hpp"
#include "sequences/exchange/shape_choice.hpp"
#include "util/expects.hpp"

namespace intsort {
namespace {

bool always() { return true; }

// The processor's answer for a row's feature: always yes for plain C++, and for AArch64's rows,
// whose code every 64-bit ARM processor runs; null for a row this build holds no code for.
// NOLINTBEGIN(cppcoreguidelines-macro-usage)
#define INTSORT_PROCESSOR_HAS_any(feature) always
#define INTSORT_PROCESSOR_HAS_x86(feature) \
  INTSORT_BUILT_x86(+[] { return static_cast<bool>(__builtin_cpu_supports(feature)); })
#define INTSORT_PROCESSOR_HAS_aarch64(feature) INTSORT_BUILT_aarch64(always)
// NOLINTEND(cppcoreguidelines-macro-usage)

constexpr std::array PATHS = {
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define INTSORT_PATH(set_name, code, feature, ...) \
  instruction_set_path{instruction_set::set_name, #set_name, INTSORT_PROCESSOR_HAS_##code(feature)},
    INTSORT_INSTRUCTION_SETS(INTSORT_PATH)
#undef INTSORT_PATH
};

// A set that this architecture's code never runs has no shape here, and no kernels.
template <instruction_set Set>
constexpr detail::path_kernels kernels_for(const detail::set_entries& entries) {
  if constexpr (detail::has_shape(Set, detail::THIS_ARCHITECTURE)) {
    return detail::kernels_of_shape<detail::width_of(Set)>(
        detail::shape_of(Set, detail::THIS_ARCHITECTURE), entries);
  } else {
    return {};
  }
}

constexpr std::array KERNELS = {
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define INTSORT_KERNELS(set_name, code, ...)                            \
  kernels_for<instruction_set::set_name>(                               \
      {INTSORT_BUILT_##code(detail::exchange_wave_##set_name),          \
       INTSORT_BUILT_##code(detail::exchange_wave_piece_##set_name),    \
       INTSORT_BUILT_##code(detail::exchange_stretch_piece_##set_name), \
       INTSORT_BUILT_##code(detail::exchange_stretch_pair_##set_name)}),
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

// The choice of a scoped_instruction_set in force: process-wide, as the processor it stands in for,
// so a sort on any thread may read it while another thread makes or ends a scope. Released once
// the set it points to holds its value, acquired by each reader.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
std::atomic<const instruction_set*> forced_set = nullptr;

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

instruction_set widest_instruction_set() {
  // The processor does not change while the program runs: ask it once.
  static const instruction_set fastest = [] {
    for (auto path = PATHS.rbegin(); path != PATHS.rend(); ++path) {
      if (can_run(path->set)) return path->set;
    }
    return instruction_set::portable;
  }();
  return fastest;
}

instruction_set measured_instruction_set() {
  static const instruction_set measured = detail::choose_instruction_set();
  return measured;
}

const detail::path_kernels& detail::sort_kernels(std::int32_t count) {
  const instruction_set set = sort_instruction_set(count);
  return count >= MEASURED_SET_FROM ? measured_kernels_of(set) : kernels_of(set);
}

instruction_set sort_instruction_set(std::int32_t count) {
  if (const instruction_set* forced = forced_set.load(std::memory_order_acquire)) return *forced;
  return count >= MEASURED_SET_FROM ? measured_instruction_set() : widest_instruction_set();
}

scoped_instruction_set::scoped_instruction_set(instruction_set set)
    : previous_(nullptr), set_(set) {
  INTSORT_EXPECTS(can_run(set));
  previous_ = forced_set.exchange(&set_, std::memory_order_acq_rel);
}

scoped_instruction_set::~scoped_instruction_set() {
  forced_set.store(previous_, std::memory_order_release);
}

bool detail::compiled_with_optimisation() {
#if defined(__OPTIMIZE__)
  return true;
#else
  return false;
#endif
}

}  // namespace intsort
