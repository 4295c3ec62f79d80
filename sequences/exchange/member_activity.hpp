#pragma once

// Internal to the exchange sort: what a member of a shared grid is doing, for a report of a grid
// that has stopped moving, the processor time it has used in the grid, for weighing the team, and
// its pace, for the members that have not timed a piece of their own.
#include <atomic>
#include <cstdint>
#include <string>

namespace intsort::detail {

// Set by the member alone, read by any thread. Every field is stored on its own and relaxed: a
// report may see what the member does and where change between its loads, but a grid that has
// stopped moving shows them as they stay, and a weighing that reads a processor time or a pace a
// moment old only weighs a moment late.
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

  // The seconds of processor time the member has run in the grid so far, as it last looked.
  void set_cpu_seconds(double seconds) { cpu_seconds_.store(seconds, std::memory_order_relaxed); }
  [[nodiscard]] double cpu_seconds() const { return cpu_seconds_.load(std::memory_order_relaxed); }

  // The seconds a compare-exchange has taken in the member's pieces in the grid; 0 before one.
  void set_seconds_an_exchange(double seconds) {
    seconds_an_exchange_.store(seconds, std::memory_order_relaxed);
  }
  [[nodiscard]] double seconds_an_exchange() const {
    return seconds_an_exchange_.load(std::memory_order_relaxed);
  }

 private:
  std::atomic<doing> what_{doing::nothing};
  std::atomic<double> cpu_seconds_{0.0};
  std::atomic<double> seconds_an_exchange_{0.0};
  std::atomic<std::int32_t> go_{0};
  std::atomic<std::int32_t> range_{0};
};

}  // namespace intsort::detail
