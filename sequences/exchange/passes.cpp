// The passes of the public interface, on a chosen set: the runner's, for one call.
#include "intsort/sequences/exchange_passes.hpp"
#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/pass_runner.hpp"
#include "util/expects.hpp"

namespace intsort {

void exchange_passes(std::int32_t* values, std::int32_t count, std::int32_t first,
                     std::int32_t last, instruction_set set, std::int32_t threads) {
  INTSORT_EXPECTS(first >= 0);
  INTSORT_EXPECTS(can_run(set));
  detail::pass_runner(detail::kernels_of(set), values, count, detail::threads_to_start(threads))
      .run(first, last);
}

std::int32_t block_passes(instruction_set set, std::int32_t values_left, std::int32_t threads) {
  return detail::pass_runner(detail::kernels_of(set), nullptr, 0, detail::threads_to_start(threads))
      .block_passes(values_left);
}

}  // namespace intsort
