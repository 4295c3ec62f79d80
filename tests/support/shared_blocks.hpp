#pragma once

// What the tests of shared waves need: kernels whose waves a short sort shares, and inputs sized
// from the sort's own plan, so that a team starts on every processor whatever set it runs.
#include <cstdint>

#include "intsort/sequences/exchange_passes.hpp"
#include "sequences/exchange/block_plan.hpp"
#include "sequences/exchange/kernels.hpp"

namespace intsort::testing {

// The kernels of the fastest set that has blocks of stretches, with blocks from the fewest values
// their rule allows and waves shared down to ranges of 64 values by two threads and more, so that
// a short sort has both; null where no set the processor has has blocks of stretches.
inline const detail::path_kernels* shared_block_kernels(detail::path_kernels& kernels) {
  for (const instruction_set_path& path : instruction_set_paths()) {
    if (can_run(path.set) && detail::kernels_of(path.set).sweep != nullptr) {
      kernels = detail::kernels_of(path.set);
    }
  }
  if (kernels.sweep == nullptr) return nullptr;
  kernels.fewest_values = 0;
  kernels.fewest_values_a_range = 64;
  kernels.wave_speed = 1.0;
  kernels.fewest_shared_values = 0;
  return &kernels;
}

// The fewest values, in steps of a row of every stretch, whose first block `kernels` shares among
// at least `members` threads; 0 where no count up to `most` does.
inline std::int32_t count_sharing_a_block(const detail::path_kernels& kernels, std::int32_t members,
                                          std::int32_t most = 1 << 20) {
  for (std::int32_t count = kernels.width; count <= most; count += kernels.width) {
    if (detail::plan_block(kernels, count, members).members >= members) return count;
  }
  return 0;
}

}  // namespace intsort::testing
