#pragma once

// Internal to the exchange sort: what a member of a shared block is doing, for a report of a
// block that has stopped moving.
#include <atomic>
#include <cstdint>
#include <string>

namespace intsort::detail {

// Set by the member alone as it goes from one wait or piece to the next, read by any thread. The
// three parts are stored one by one: a reader may see them change, but a block that hangs shows
// them as they stay.
class alignas(64) member_activity {
 public:
  enum class doing : std::int32_t { nothing, waiting, running, seeing_through, left };

  void set(doing what, std::int32_t packet, std::int32_t range) {
    packet_.store(packet, std::memory_order_relaxed);
    range_.store(range, std::memory_order_relaxed);
    what_.store(what, std::memory_order_relaxed);
  }

  // As "waits for packet 12 of range 3".
  [[nodiscard]] std::string describe() const;

 private:
  std::atomic<doing> what_{doing::nothing};
  std::atomic<std::int32_t> packet_{0};
  std::atomic<std::int32_t> range_{0};
};

}  // namespace intsort::detail
