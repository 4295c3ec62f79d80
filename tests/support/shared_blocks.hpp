#pragma once

// What the tests of shared blocks need: kernels whose waves a short sort shares, and inputs sized
// from the sort's own plan, so that a team starts on every processor whatever set it runs.
#include <cstdint>

#include "intsort/sequences/exchange_passes.hpp"
#include "sequences/exchange/block_plan.hpp"
#include "sequences/exchange/kernels.hpp"

namespace intsort::testing {

// The kernels of the fastest set that has stretches, with stretches from the fewest values
// their rule allows and blocks shared down to ranges of 64 values by two threads and more, so
// that a short sort has both; null where no set the processor has has stretches.
inline const detail::path_kernels* shared_block_kernels(detail::path_kernels& kernels) {
  for (const instruction_set_path& path : instruction_set_paths()) {
    if (can_run(path.set) && detail::kernels_of(path.set).stretch_piece != nullptr) {
      kernels = detail::kernels_of(path.set);
    }
  }
  if (kernels.stretch_piece == nullptr) return nullptr;
  kernels.fewest_values = 0;
  kernels.fewest_wave_range = 64;
  kernels.fewest_stretch_range = 64;
  kernels.wave_speed = 1.0;
  kernels.fewest_values_for_threads = 0;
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

// One block of `passes` passes of `kind` over `count` values on `members` members, in gos of
// `go_passes` (the wave's own for a wave), cut into ranges as the runner cuts them.
inline detail::block_plan plan_of(const detail::path_kernels& kernels, std::int32_t count,
                                  detail::piece_kind kind, std::int32_t passes,
                                  std::int32_t members, std::int32_t go_passes) {
  detail::block_plan plan{passes, members, kind, go_passes, 0, 1.0};
  detail::shape_grid(kernels, count, plan);
  return plan;
}

}  // namespace intsort::testing
