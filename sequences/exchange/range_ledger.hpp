#pragma once

// Internal to the exchange sort: where one range of a shared block of stretches stands, and which
// of its copies of the rows are in use (see stretch_block.hpp).
#include <atomic>
#include <chrono>
#include <cstdint>

#include "util/turn_counter.hpp"

namespace intsort::detail {

// A range's rows are kept in up to COPIES copies. One holds the rows as the packets done have
// left them; a member that runs the next piece reads that copy and writes the piece's rows into a
// free one, which becomes the range's when the piece is done. So a second member can run a piece
// whose first has stopped, a member whose processor another program or the machine's host has
// taken, into a copy of its own from the same rows; the first to finish publishes, and the other
// drops its work. A copy stays in use while a runner reads or writes it, however late.
//
// With one copy, pieces run in place and only one member may run each.
class alignas(64) range_ledger {
 public:
  static constexpr int COPIES = 4;
  // The most members that may run one piece.
  static constexpr int MOST_RUNNERS = 2;

  // One member's claim on a piece: the copy it reads and the copy it writes.
  struct claim {
    std::int32_t packet;
    int from;
    int into;
  };

  // What a member waiting for the range can see of it.
  struct standing {
    std::int32_t done;  // packets done
    int runners;        // members that have claimed the next piece and not dropped it
    bool publishing;    // one of them is publishing it
    int published_by;   // the member that published the last piece done
  };

  // Back to no packets done, copy 0 holding the rows and `owner` as the last to publish, while
  // no member uses the range.
  void start_over(int owner);
  [[nodiscard]] standing now() const;

  // Claims piece `packet` as its `runners`-th runner (0 for the first) where that many have
  // claimed it and none publishes it, and a copy is free to write (`copies` of them; with one,
  // the piece runs in place); whether it did.
  bool try_claim(std::int32_t packet, int runners, int copies, claim& made);
  // Whether `made`'s piece is still to publish, so that its runner's work can count.
  [[nodiscard]] bool still_open(const claim& made) const;
  // Makes `made`'s runner the one that publishes its piece, where no other has; whether it did.
  // Until publish(), no other member can claim or publish it.
  bool begin_publishing(const claim& made);
  // The piece is done, by member `member` (at most 255): its copy becomes the range's, and
  // members sleeping on it wake.
  void publish(const claim& made, int member);
  // A runner that did not publish gives back the copies it used.
  void drop(const claim& made);

  // The range's owner has left the block: any member may run its pieces at once.
  void orphan() { orphaned_.store(true, std::memory_order_release); }
  [[nodiscard]] bool orphaned() const { return orphaned_.load(std::memory_order_acquire); }

  // Sleeps until `packet` is done or about `most` has passed.
  void sleep_until_done(std::int32_t packet, std::chrono::microseconds most) const;

 private:
  std::atomic<std::uint64_t> word_{0};
  std::atomic<bool> orphaned_{false};
  turn_counter done_;  // for the members that sleep on the range
};

}  // namespace intsort::detail
