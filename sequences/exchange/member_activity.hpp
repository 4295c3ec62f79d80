#pragma once

// Internal to the exchange sort: what a member of a shared wave is doing, for a report of a wave
// that has stopped moving.
#include <atomic>
#include <cstdint>
#include <string>

namespace intsort::detail {

// Set by the member alone as it goes from one piece or wait to the next, read by any thread. The
// three parts are stored one by one: a reader may see them change, but a wave that hangs shows
// them as they stay.
class alignas(64) member_activity {
 public:
  enum class doing : std::int32_t { nothing, looking, running, sleeping };

  void set(doing what, std::int32_t go, std::int32_t range) {
    go_.store(go, std::memory_order_relaxed);
    range_.store(range, std::memory_order_relaxed);
    what_.store(what, std::memory_order_relaxed);
  }

  // As "runs go 12 of range 3".
  [[nodiscard]] std::string describe() const;

 private:
  std::atomic<doing> what_{doing::nothing};
  std::atomic<std::int32_t> go_{0};
  std::atomic<std::int32_t> range_{0};
};

}  // namespace intsort::detail
