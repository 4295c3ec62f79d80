#include <algorithm>
#include <chrono>
#include <cmath>  // std::llround
#include <cstdint>

#include "intsort/sequences/exchange_passes.hpp"
#include "intsort/sequences/int_array.hpp"
#include "intsort/sequences/sort_threads.hpp"
#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/pass_runner.hpp"

namespace intsort {

namespace {

// How often a long block tells the progress how far it is: a status line redrawn a few times a
// second moves at every redraw, however long one block runs.
constexpr std::chrono::milliseconds PROGRESS_EVERY{100};

// The compare-exchanges that passes [first, count) make; none for a count below 2.
std::int64_t exchanges_from(std::int64_t first, std::int32_t count) {
  const std::int64_t rest = std::int64_t{count} - first;
  return rest > 1 ? rest * (rest - 1) / 2 : 0;
}

}  // namespace

std::int32_t exchange_sort(int_array& array) { return exchange_sort(array, nullptr); }

std::int32_t exchange_sort(int_array& array, const sort_progress& progress) {
  const std::int32_t count = array.count;
  const instruction_set set = sort_instruction_set(count);
  // One scratch buffer and one team of threads for all the blocks.
  detail::pass_runner runner(detail::sort_kernels(count), array.data, count,
                             detail::threads_to_start(sort_threads()));
  const std::int64_t total = exchanges_from(0, count);
  // Pass count - 1 compares nothing. The bounds are 64-bit: a count near 2^31 would overflow.
  for (std::int64_t first = 0; first < std::int64_t{count} - 1;) {
    const std::int64_t block = runner.block_passes(static_cast<std::int32_t>(count - first));
    const auto last = static_cast<std::int32_t>(std::min<std::int64_t>(first + block, count));
    const std::int64_t before = total - exchanges_from(first, count);
    const std::int64_t after = total - exchanges_from(last, count);
    const detail::progress_follower within{
        [&progress, &runner, set, before, after, total](double share) {
          progress(before + std::llround(share * static_cast<double>(after - before)), total,
                   {runner.threads_running(), set});
        },
        PROGRESS_EVERY};
    runner.run(static_cast<std::int32_t>(first), last, progress ? &within : nullptr);
    first = last;
    if (progress) progress(after, total, {runner.threads_running(), set});
  }
  return count;
}

}  // namespace intsort
