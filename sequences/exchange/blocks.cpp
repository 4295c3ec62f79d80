#include "sequences/exchange/blocks.hpp"

#include <algorithm>
#include <cmath>  // std::sqrt
#include <cstddef>
#include <cstdint>
#include <new>  // std::align_val_t, std::nothrow

namespace intsort::detail {
namespace {

// The widest vector of any set, 64 bytes (AVX-512): rows of the scratch block start on it.
constexpr std::align_val_t SCRATCH_ALIGNMENT{64};

}  // namespace

std::int32_t stretch_passes(const path_kernels& kernels, std::int32_t values_left) {
  if (kernels.block == nullptr || values_left < 2 || values_left < kernels.fewest_values) return 0;
  // A block of P passes sweeps the stretches once an epoch for P / levels + width - 1 epochs: the
  // groups entering and leaving the lanes cost as much as `fill` more passes, and the places the
  // block makes final are swept again, idle, as often as half its passes. So the block's share of
  // useful work is about (1 - P / 2n) / (1 + fill / P), which is greatest near P = sqrt(2 n fill);
  // a block serves at most one stretch's length of passes.
  const std::int64_t fill = std::int64_t{kernels.width - 1} * kernels.levels;
  const std::int64_t stretch = values_left / kernels.width;
  const auto best =
      static_cast<std::int64_t>(std::sqrt(2.0 * values_left * static_cast<double>(fill)));
  std::int64_t passes = std::min(stretch, best);
  // Whole groups: a group with idle levels costs as much as a full one.
  passes -= passes % kernels.levels;
  // Below this the fill outweighs the work, and the wave is as fast.
  if (passes < 2 * fill) return 0;
  return static_cast<std::int32_t>(passes);
}

void run_passes(const path_kernels& kernels, std::int32_t* values, std::int32_t count,
                std::int32_t first, std::int32_t last, std::int32_t* scratch) {
  last = std::min(last, count);
  while (first < last) {
    const std::int32_t block = scratch == nullptr ? 0 : stretch_passes(kernels, count - first);
    if (block == 0) {
      kernels.wave(values, count, first, last);
      return;
    }
    const std::int32_t passes = std::min(block, last - first);
    kernels.block(values + first, count - first, passes, scratch);
    first += passes;
  }
}

void run_passes_with_scratch(const path_kernels& kernels, std::int32_t* values, std::int32_t count,
                             std::int32_t first, std::int32_t last) {
  const scratch_block scratch = first < last && stretch_passes(kernels, count - first) > 0
                                    ? allocate_scratch(count - first)
                                    : nullptr;
  run_passes(kernels, values, count, first, last, scratch.get());
}

void scratch_deleter::operator()(std::int32_t* block) const {
  ::operator delete[](block, SCRATCH_ALIGNMENT);
}

scratch_block allocate_scratch(std::int32_t values) {
  // In 32-bit code the bytes of the largest counts do not fit a size_t.
  if (static_cast<std::uint64_t>(values) > SIZE_MAX / sizeof(std::int32_t)) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(values) * sizeof(std::int32_t);
  return scratch_block(
      static_cast<std::int32_t*>(::operator new[](bytes, SCRATCH_ALIGNMENT, std::nothrow)));
}

}  // namespace intsort::detail
