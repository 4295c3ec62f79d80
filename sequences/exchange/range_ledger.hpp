#pragma once

// Internal to the exchange sort: how far one range of a shared wave is, and whether a member runs
// its next piece (see shared_wave.hpp).
#include <atomic>
#include <chrono>
#include <cstdint>

#include "util/turn_counter.hpp"

namespace intsort::detail {

class alignas(64) range_ledger {
 public:
  // What a member looking for work can see of the range.
  struct standing {
    std::int32_t done;  // gos done
    bool running;       // a member has claimed the next
  };

  // Back to no gos done, while no member uses the range.
  void start_over();
  [[nodiscard]] standing now() const;

  // Claims the range's piece of go `go`, where that is its next and nobody has claimed it;
  // whether it did. The claim sees everything written before the range's earlier gos were done.
  bool try_claim(std::int32_t go);
  // The claimed piece is done, with everything its member wrote; members sleeping on the range
  // wake.
  void publish(std::int32_t go);

  // Sleeps until go `go` is done or about `most` has passed.
  void sleep_until_done(std::int32_t go, std::chrono::microseconds most) const;

 private:
  // The gos done, times two, plus one while the next is claimed: one word, so that a claim is
  // one compare-and-swap.
  std::atomic<std::uint32_t> word_{0};
  turn_counter done_;  // for the members that sleep on the range
};

}  // namespace intsort::detail
