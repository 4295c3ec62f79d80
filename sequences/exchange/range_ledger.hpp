#pragma once

// Internal to the exchange sort: where one range of a grid of pieces stands, and which of its
// copies of the values are in use (see piece_grid.hpp).
#include <atomic>
#include <chrono>
#include <cstdint>

#include "util/threads/turn_counter.hpp"

namespace intsort::detail {

// A range's values are kept in up to COPIES copies. One holds the values as the gos done have
// left them; a member that runs the next piece reads that copy and writes the piece's values into
// a free one, which becomes the range's when the piece is done. So a second member can run a
// piece whose first has stopped, a member whose processor another program or the machine's host
// has taken, into a copy of its own from the same values; the first to finish publishes, and the
// other drops its work. A copy stays in use while a runner reads or writes it, however late.
//
// With one copy, pieces run in place and only one member may run each.
class alignas(64) range_ledger {
 public:
  static constexpr int COPIES = 4;

  // One member's claim on a piece: the copy it reads and the copy it writes.
  struct claim {
    std::int32_t go;
    int from;
    int into;
  };

  // What a member waiting for the range can see of it.
  struct standing {
    std::int32_t done;  // gos done
    int runners;        // claims of the next piece since the last publish, dropped ones too
    bool publishing;    // one of them is publishing it
    int current;        // the copy that holds the range's values
  };

  // Back to no gos done and copy 0 holding the values, while no member uses the range.
  void start_over();
  [[nodiscard]] standing now() const;

  // Claims the piece of go `go` as its runner `runner` (0 for the first, 1 for a backup) where
  // `runner` runners have claimed it and none publishes it, and a copy is free to write (`copies`
  // of them; with one, the piece runs in place); whether it did. The first claim is timed
  // (claimed_at).
  bool try_claim(std::int32_t go, int runner, int copies, claim& made);
  // Makes `made`'s runner the one that publishes its piece, where no other has; whether it did.
  // Until publish(), no other member can claim or publish it.
  bool begin_publishing(const claim& made);
  // The piece is done: its copy becomes the range's, and members sleeping on it wake.
  void publish(const claim& made);
  // A runner that did not publish gives back the copies it used.
  void drop(const claim& made);

  // When the next piece's first runner claimed it, on the steady clock.
  [[nodiscard]] std::chrono::steady_clock::time_point claimed_at() const {
    return std::chrono::steady_clock::time_point(
        std::chrono::steady_clock::duration(claimed_at_.load(std::memory_order_relaxed)));
  }

  // Sleeps until `go` is done or about `most` has passed.
  void sleep_until_done(std::int32_t go, std::chrono::microseconds most) const;

 private:
  std::atomic<std::uint64_t> word_{0};
  std::atomic<std::chrono::steady_clock::rep> claimed_at_{0};
  turn_counter done_;  // for the members that sleep on the range
};

}  // namespace intsort::detail
