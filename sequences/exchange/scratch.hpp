#pragma once

// Internal to the exchange sort: the scratch buffers of its grids (the copies of the values that
// pieces run in, the slots that the gos' stages wait in and the members' own stages), aligned for
// any vector, and null where the heap cannot give them, so that the sort can go on without.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace intsort::detail {

struct scratch_deleter {
  void operator()(std::int32_t* block) const;
};
using scratch_buffer =
    std::unique_ptr<std::int32_t[], scratch_deleter>;  // NOLINT(cppcoreguidelines-avoid-c-arrays)

// The widest vector of any set, 64 bytes (AVX-512): rows of a scratch buffer start on it.
inline constexpr std::size_t SCRATCH_ALIGNMENT_BYTES = 64;

// The most values a scratch buffer may hold: half the address space's bytes, more than any heap
// gives. Sizes near SIZE_MAX never reach the heap: the runtimes' aligned allocations round them
// up or add their bookkeeping without a check (GCC 12's on glibc, msvcrt's _aligned_malloc), and
// such a size wraps to a block of a few bytes. Tests lower it to run the sort where the heap has
// no buffer to give.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): set only while no sort runs
inline std::size_t most_scratch_values = SIZE_MAX / 2 / sizeof(std::int32_t);

// A scratch buffer of `values` values, aligned for any vector; null when it cannot be had.
[[nodiscard]] scratch_buffer allocate_scratch(std::size_t values);

}  // namespace intsort::detail
