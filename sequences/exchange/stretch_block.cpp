#include "sequences/exchange/stretch_block.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace intsort::detail {
namespace {

constexpr std::int32_t EMPTY = INT32_MAX;
// A stage past the last pass, or a lane with no group, holds the least value: every value goes
// through it unchanged.
constexpr std::int32_t IDLE = INT32_MIN;
constexpr std::size_t CACHE_LINE_VALUES = 64 / sizeof(std::int32_t);
using clock_type = std::chrono::steady_clock;

// How long a piece whose turn has come must wait for its owner before another member runs it:
// an owner that waits for it by spinning claims it within a microsecond, one woken from sleep
// within some tens, and one that lost its processor only after milliseconds.
constexpr clock_type::duration GRACE = std::chrono::microseconds(40);
// How long a member spins on a piece that another runs before it sleeps: as long as its waits
// have lately lasted, from 20 µs to 2 ms, halved by each wait that outlasts it and doubled by each
// that does not. While the members run in step a turn comes within microseconds, and a member
// woken from sleep takes 50 µs or more to run again, which every member after it waits for; but
// a member that keeps waiting longer than it spins is better asleep, leaving its processor to
// the work that holds the others up. After a sleep of at most NAP, it looks again for pieces
// left waiting.
constexpr clock_type::duration LEAST_SPIN = std::chrono::microseconds(20);
constexpr clock_type::duration MOST_SPIN = std::chrono::microseconds(2000);
constexpr std::chrono::microseconds NAP{500};

// This thread's spinning time.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): each thread's own
thread_local clock_type::duration spin_time = MOST_SPIN;
constexpr int PAUSES_A_LOOK = 1;

// What one block's packets need of its shape.
struct block_shape {
  std::size_t width;
  std::size_t levels;
  std::size_t stretch;
  std::int32_t groups;
  std::int32_t packets;

  explicit block_shape(const stretch_block& block)
      : width(static_cast<std::size_t>(block.kernels->width)),
        levels(static_cast<std::size_t>(block.kernels->levels)),
        stretch(static_cast<std::size_t>(block.count) / width),
        groups(static_cast<std::int32_t>((static_cast<std::size_t>(block.passes) + levels - 1) /
                                         levels)),
        packets(block_packets(*block.kernels, block.passes, block.ring)) {}

  [[nodiscard]] std::int32_t pass_of(std::int32_t group, std::size_t level) const {
    return static_cast<std::int32_t>(static_cast<std::size_t>(group) * levels + level);
  }
  // Where a level's stage for a lane sits in a packet.
  [[nodiscard]] std::size_t at(std::size_t level, std::size_t lane) const {
    return level * width + lane;
  }
};

// Before packet q's sweep: group q enters lane 0, or nothing where every group has.
void enter_group(const stretch_block& block, const block_shape& shape, std::int32_t* stages,
                 std::int32_t packet) {
  if (packet < block.ring) {
    for (std::size_t i = 0; i < shape.levels * shape.width; ++i) stages[i] = IDLE;
  }
  for (std::size_t level = 0; level < shape.levels; ++level) {
    const bool active = packet < shape.groups && shape.pass_of(packet, level) < block.passes;
    stages[shape.at(level, 0)] = active ? EMPTY : IDLE;
  }
}

// After packet q's sweep: the group in the last lane has met every stretch. It goes over the
// values past them, in the order of the groups, and its minima take their final places; then
// every group moves one lane on.
void leave_lanes(const stretch_block& block, const block_shape& shape, std::int32_t* stages,
                 std::int32_t packet) {
  const std::int32_t group = packet - static_cast<std::int32_t>(shape.width - 1) * block.ring;
  if (group >= 0) {
    const std::size_t last_lane = shape.width - 1;
    for (auto j = static_cast<std::int32_t>(shape.stretch * shape.width); j < block.count; ++j) {
      std::int32_t& value = block.values[j];
      for (std::size_t level = 0; level < shape.levels; ++level) {
        std::int32_t& minimum = stages[shape.at(level, last_lane)];
        const std::int32_t least = value < minimum ? value : minimum;
        value = value < minimum ? minimum : value;
        minimum = least;
      }
    }
    for (std::size_t level = 0; level < shape.levels; ++level) {
      const std::int32_t pass = shape.pass_of(group, level);
      if (pass < block.passes) block.values[pass] = stages[shape.at(level, last_lane)];
    }
  }
  for (std::size_t level = 0; level < shape.levels; ++level) {
    for (std::size_t lane = shape.width - 1; lane > 0; --lane)
      stages[shape.at(level, lane)] = stages[shape.at(level, lane - 1)];
  }
}

// Range `range` swept for packet `packet`.
struct piece {
  std::int32_t packet;
  std::int32_t range;
  friend bool operator==(const piece&, const piece&) = default;
};

// Where the pieces that a piece waits for stand.
enum class piece_state {
  ready,    // its turn has come, and nobody runs it
  running,  // a member runs it
  moved,    // it was done while being looked at
};

// One member's run through a block.
class member_run {
 public:
  member_run(const stretch_block& block, std::int32_t member)
      : block_(block), shape_(block), member_(member) {}

  void run() {
    for (std::int32_t packet = 0; packet < shape_.packets; ++packet) {
      const auto start = clock_type::now();
      const double busy_before = report_.busy_seconds;
      obtain(packet);
      // Waiting for the first packet is the ring filling, the same for any share of rows.
      if (packet > 0) {
        report_.waited_seconds +=
            seconds(clock_type::now() - start) - (report_.busy_seconds - busy_before);
      }
    }
    block_.reports[member_] = report_;
  }

 private:
  [[nodiscard]] static double seconds(clock_type::duration time) {
    return std::chrono::duration<double>(time).count();
  }
  [[nodiscard]] std::int32_t packets_done(std::int32_t range) const {
    return block_.turns[range].now() / 2;
  }
  [[nodiscard]] bool is_done(piece p) const { return packets_done(p.range) > p.packet; }
  // Whether the pieces before `p` on its packet's way are done (the one before it on its own
  // range is, where the range's counter stands at it).
  [[nodiscard]] bool ahead_done(piece p) const {
    if (p.range > 0) return is_done({p.packet, p.range - 1});
    return p.packet < block_.ring || is_done({p.packet - block_.ring, block_.members - 1});
  }

  // Moves `p` back to the first piece not yet done that it waits for, itself included, and says
  // where that stands.
  piece_state first_waited_for(piece& p) const {
    for (;;) {
      const std::int32_t turn = block_.turns[p.range].now();
      if (turn / 2 > p.packet) return piece_state::moved;
      // The range's earlier packets come first.
      p.packet = turn / 2;
      if (turn % 2 == 1) return piece_state::running;
      if (ahead_done(p)) return piece_state::ready;
      p = p.range > 0 ? piece{p.packet, p.range - 1}
                      : piece{p.packet - block_.ring, block_.members - 1};
    }
  }

  // The first piece, from the ranges before this member's backwards, whose turn has come and that
  // nobody runs; false where there is none.
  bool find_ready(piece& found) const {
    for (std::int32_t back = 1; back < block_.members; ++back) {
      const std::int32_t range = (member_ - back + block_.members) % block_.members;
      const std::int32_t turn = block_.turns[range].now();
      const piece p{turn / 2, range};
      if (turn % 2 == 0 && p.packet < shape_.packets && ahead_done(p)) {
        found = p;
        return true;
      }
    }
    return false;
  }

  // Returns once this member's piece of `packet` is done, by this member or another.
  void obtain(std::int32_t packet) {
    const piece own{packet, member_};
    const auto start = clock_type::now();
    auto looked = start;
    // A piece of another range left waiting, and since when this member has seen it so.
    piece left{-1, -1};
    auto left_since = start;
    bool slept = false;
    while (!is_done(own)) {
      piece p = own;
      const piece_state state = first_waited_for(p);
      if (state == piece_state::moved) continue;
      if (state == piece_state::ready && p.range == member_) {
        try_run(p);
        continue;
      }
      const auto now = clock_type::now();
      piece waiting = p;
      bool found = state == piece_state::ready;
      if (!found && now - start >= GRACE && now - looked >= GRACE) {
        looked = now;
        found = find_ready(waiting);
      }
      if (found) {
        if (waiting != left) {
          left = waiting;
          left_since = now;
        } else if (now - left_since >= GRACE) {
          try_run(waiting);
          left = {-1, -1};
          continue;
        }
      }
      if (state == piece_state::running && now - start >= spin_time) {
        slept = true;
        block_.turns[p.range].sleep_for(2 * p.packet + 2, NAP);
      } else {
        for (int spin = 0; spin < PAUSES_A_LOOK; ++spin) spin_pause();
      }
    }
    spin_time = slept ? std::max(spin_time / 2, LEAST_SPIN) : std::min(spin_time * 2, MOST_SPIN);
  }

  void try_run(piece p) {
    turn_counter& turn = block_.turns[p.range];
    if (!turn.raise_from(2 * p.packet, 2 * p.packet + 1)) return;
    run_piece(p);
    turn.raise_to(2 * p.packet + 2);
  }

  void run_piece(piece p) {
    const auto start = clock_type::now();
    const path_kernels& kernels = *block_.kernels;
    const auto range = static_cast<std::size_t>(p.range);
    const std::size_t first_row = range == 0 ? 0 : block_.row_ends[range - 1];
    const std::size_t end_row = block_.row_ends[range];
    // Each range's rows are split and joined by its own first and last pieces.
    if (p.packet == 0)
      kernels.split(block_.values, shape_.stretch, block_.scratch, first_row, end_row);
    std::int32_t* const stages =
        block_.packets + static_cast<std::size_t>(p.packet % block_.ring) * block_.packet_stride;
    if (p.range == 0) enter_group(block_, shape_, stages, p.packet);
    kernels.sweep(block_.scratch + first_row * shape_.width, end_row - first_row, stages);
    if (p.range == block_.members - 1) leave_lanes(block_, shape_, stages, p.packet);
    if (p.packet == shape_.packets - 1) {
      kernels.join(block_.scratch, shape_.stretch, first_row, end_row,
                   static_cast<std::size_t>(block_.passes), block_.values);
    }
    report_.busy_seconds += seconds(clock_type::now() - start);
    report_.rows_swept += static_cast<std::int64_t>(end_row - first_row);
  }

  const stretch_block& block_;
  const block_shape shape_;
  const std::int32_t member_;
  member_report report_{};
};

}  // namespace

std::size_t packet_stride(const path_kernels& kernels) {
  const auto stages =
      static_cast<std::size_t>(kernels.levels) * static_cast<std::size_t>(kernels.width);
  return (stages + CACHE_LINE_VALUES - 1) / CACHE_LINE_VALUES * CACHE_LINE_VALUES;
}

std::int32_t block_packets(const path_kernels& kernels, std::int32_t passes, std::int32_t ring) {
  const std::int32_t groups = (passes + kernels.levels - 1) / kernels.levels;
  return groups + (kernels.width - 1) * ring;
}

void run_stretch_block_member(const stretch_block& block, std::int32_t member) {
  member_run(block, member).run();
}

}  // namespace intsort::detail
