#include "sequences/exchange/range_ledger.hpp"

namespace intsort::detail {

void range_ledger::start_over() {
  word_.store(0, std::memory_order_relaxed);
  done_.start_over();
}

range_ledger::standing range_ledger::now() const {
  const std::uint32_t word = word_.load(std::memory_order_acquire);
  return {static_cast<std::int32_t>(word >> 1U), (word & 1U) != 0};
}

bool range_ledger::try_claim(std::int32_t go) {
  std::uint32_t expected = static_cast<std::uint32_t>(go) << 1U;
  return word_.compare_exchange_strong(expected, expected | 1U, std::memory_order_acq_rel,
                                       std::memory_order_acquire);
}

void range_ledger::publish(std::int32_t go) {
  word_.store(static_cast<std::uint32_t>(go + 1) << 1U, std::memory_order_release);
  done_.raise_to(go + 1);
}

void range_ledger::sleep_until_done(std::int32_t go, std::chrono::microseconds most) const {
  done_.sleep_for(go + 1, most);
}

}  // namespace intsort::detail
