#include "sequences/exchange/stretch_block.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "sequences/exchange/stages.hpp"

namespace intsort::detail {
namespace {

constexpr std::size_t CACHE_LINE_VALUES = 64 / sizeof(std::int32_t);
using clock_type = std::chrono::steady_clock;

// A member waiting for its piece watches only the range it waits for; every LOOK_EVERY it looks
// further along what it waits for, to the first piece not done. Another member runs that piece
// only once its owner has most likely lost its processor, since the rows then come from another
// core's cache: a piece left waiting, after three times as long as a piece takes and at least
// GRACE_SECONDS (an owner woken from sleep runs again within some tens of microseconds), and a
// piece being run, after four times as long as a piece takes and BACKUP_MARGIN_SECONDS more (a
// virtual machine's host takes a processor away for some tens of microseconds many times a
// second, and for milliseconds now and then; another program on the same processor, for a time
// slice of milliseconds). A range whose last piece another member ran is that member's to go on
// with, for its successor, while its owner stays away.
constexpr clock_type::duration LOOK_EVERY = std::chrono::microseconds(20);
constexpr double GRACE_PIECES = 3.0;
constexpr double GRACE_SECONDS = 30e-6;
constexpr double BACKUP_AFTER_PIECES = 4.0;
constexpr double BACKUP_MARGIN_SECONDS = 30e-6;
// A member whose processor is taken from it for a millisecond at a time, as when another
// program shares it, holds the others up whenever it is away: it leaves the block.
constexpr double LEAVE_AFTER_PIECES = 4.0;
constexpr double LEAVE_SECONDS = 1e-3;
// A piece's rows are swept in chunks, between which a runner that has lost the race stops.
constexpr std::size_t CHUNK_ROWS = 512;
// How long a member spins on the range it waits for before it sleeps: as long as its waits have
// lately lasted, from 20 µs to 2 ms, halved by each wait that outlasts it and doubled by each that
// does not. While the members run in step a turn comes within microseconds, and a member woken
// from sleep takes 50 µs or more to run again, which every member after it waits for; but a
// member that keeps waiting longer than it spins is better asleep, leaving its processor to the
// work that holds the others up.
constexpr clock_type::duration LEAST_SPIN = std::chrono::microseconds(20);
constexpr clock_type::duration MOST_SPIN = std::chrono::microseconds(2000);
// How long the calling thread sleeps at a time while it waits for the last pieces of a block.
constexpr std::chrono::microseconds NAP{20};

// This thread's spinning time.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): each thread's own
thread_local clock_type::duration spin_time = MOST_SPIN;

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
  for (std::size_t level = 0; level < shape.levels; ++level) {
    const bool active = packet < shape.groups && shape.pass_of(packet, level) < block.passes;
    stages[shape.at(level, 0)] = active ? EMPTY_STAGE : IDLE_STAGE;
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
        order_values(stages[shape.at(level, last_lane)], value);
      }
    }
    for (std::size_t level = 0; level < shape.levels; ++level) {
      const std::int32_t pass = shape.pass_of(group, level);
      if (pass < block.passes) store_value(block.values[pass], stages[shape.at(level, last_lane)]);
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

// Copies `count` stages between a packet that members hand on and a member's own: relaxed atomic
// accesses, since a member that loses a piece may still be reading a packet that the winner
// writes, and drops what it read.
void copy_stages(const std::int32_t* from, std::int32_t* into, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) store_value(into[i], load_value(from[i]));
}

// One member's run through a block.
class member_run {
 public:
  member_run(const stretch_block& block, std::int32_t member)
      : block_(block),
        shape_(block),
        member_(member),
        stages_(block.member_stages + static_cast<std::size_t>(member) * block.packet_stride),
        activity_(block.activities[member]) {}

  void run() {
    for (std::int32_t packet = 0; packet < shape_.packets; ++packet) {
      const auto start = clock_type::now();
      const double busy_before = report_.busy_seconds;
      if (!obtain(packet)) break;
      // Waiting for the first packet is the ring filling, the same for any share of rows.
      if (packet > 0) {
        report_.waited_seconds +=
            seconds(clock_type::now() - start) - (report_.busy_seconds - busy_before);
      }
    }
    // The calling thread answers for the whole block: it sees every range through, the ranges of
    // members that left too.
    if (member_ == 0) {
      for (std::int32_t range = 1; range < block_.members; ++range) see_through(range);
    }
    if (!report_.left) activity_.set(member_activity::doing::nothing, 0, 0);
    block_.reports[member_] = report_;
  }

 private:
  [[nodiscard]] static double seconds(clock_type::duration time) {
    return std::chrono::duration<double>(time).count();
  }
  [[nodiscard]] range_ledger& ledger(std::int32_t range) const { return block_.ledgers[range]; }
  [[nodiscard]] bool is_done(piece p) const { return ledger(p.range).now().done > p.packet; }
  // Whether the pieces before `p` on its packet's way are done (the one before it on its own
  // range is, where the range's ledger stands at it).
  [[nodiscard]] bool ahead_done(piece p) const {
    const piece ahead = ahead_of(p);
    return ahead.packet < 0 || is_done(ahead);
  }
  [[nodiscard]] std::size_t first_row(std::int32_t range) const {
    return range == 0 ? 0 : block_.row_ends[range - 1];
  }
  [[nodiscard]] std::size_t rows(std::int32_t range) const {
    return block_.row_ends[range] - first_row(range);
  }

  // Moves `p` back to the first piece not yet done that it waits for, itself included, and says
  // where that piece's range stands; false where `p` was done while being looked at.
  bool first_waited_for(piece& p, range_ledger::standing& standing) const {
    for (;;) {
      standing = ledger(p.range).now();
      if (standing.done > p.packet) return false;
      // The range's earlier packets come first.
      p.packet = standing.done;
      if (standing.runners > 0 || standing.publishing || ahead_done(p)) return true;
      p = ahead_of(p);
    }
  }

  // How long a piece of `range` takes, as this member has measured its own, or the block before.
  [[nodiscard]] double piece_seconds(std::int32_t range) const {
    const double a_row = report_.rows_swept > 0
                             ? report_.busy_seconds / static_cast<double>(report_.rows_swept)
                             : block_.seconds_a_row;
    return a_row * static_cast<double>(rows(range));
  }
  // How long a piece of `range` may wait for its owner, or run, before another member runs it.
  [[nodiscard]] clock_type::duration patience(std::int32_t range, bool running) const {
    const double pieces = piece_seconds(range);
    const double wait = running ? BACKUP_AFTER_PIECES * pieces + BACKUP_MARGIN_SECONDS
                                : std::max(GRACE_PIECES * pieces, GRACE_SECONDS);
    return std::chrono::duration_cast<clock_type::duration>(std::chrono::duration<double>(wait));
  }

  // How long a gap between two looks of this member at what it waits for shows that another
  // program took its processor: far longer than a piece takes, and at least LEAVE_SECONDS.
  [[nodiscard]] clock_type::duration leave_after() const {
    const double wait = std::max(LEAVE_AFTER_PIECES * piece_seconds(member_), LEAVE_SECONDS);
    return std::chrono::duration_cast<clock_type::duration>(std::chrono::duration<double>(wait));
  }

  // The piece that `p` waits for on its packet's way: none (packet -1) for the first packet's
  // first range.
  [[nodiscard]] piece ahead_of(piece p) const {
    return p.range > 0 ? piece{p.packet, p.range - 1}
                       : piece{p.packet - block_.ring, block_.members - 1};
  }

  // Returns once this member's piece of `packet` is done, by this member or another: true; or
  // false once this member has left the block, having found that its processor was taken from it
  // for long while it waited. Other work holds it up there, and the others run its range at once.
  // The calling thread, member 0, never leaves.
  bool obtain(std::int32_t packet) {
    const piece own{packet, member_};
    const piece ahead = ahead_of(own);
    const auto start = clock_type::now();
    auto next_look = start + LOOK_EVERY;
    auto looked_last = start;
    bool slept = false;
    tell_progress(start);
    waiting_for_ = packet;
    activity_.set(member_activity::doing::waiting, packet, member_);
    for (;;) {
      const range_ledger::standing mine = ledger(member_).now();
      if (mine.done > packet) break;
      const bool own_turn = mine.done == packet && mine.runners == 0 && !mine.publishing;
      if (own_turn && run_next(own, ahead)) continue;
      const auto now = clock_type::now();
      tell_progress(now);
      if (member_ != 0 && now - looked_last >= leave_after() && !slept) {
        ledger(member_).orphan();
        report_.left = true;
        activity_.set(member_activity::doing::left, packet, member_);
        return false;
      }
      looked_last = now;
      if (now >= next_look) {
        next_look = now + LOOK_EVERY;
        // After running a piece, it looks again at once: there may be more to take over.
        if (look_around(own)) {
          next_look = now;
          continue;
        }
      }
      if (now - start < spin_time) {
        spin_pause();
        continue;
      }
      // Asleep on the range this member waits for, until the next look.
      slept = true;
      const piece waited = own_turn ? ahead : piece{mine.done, member_};
      const auto nap = std::chrono::duration_cast<std::chrono::microseconds>(next_look - now);
      ledger(waited.range)
          .sleep_until_done(waited.packet, std::max(nap, std::chrono::microseconds(1)));
    }
    spin_time = slept ? std::max(spin_time / 2, LEAST_SPIN) : std::min(spin_time * 2, MOST_SPIN);
    watched_ = {-1, -1};
    return true;
  }

  // Runs `own` when its turn has come, or the piece `ahead` of it when that is of a range whose
  // owner is away and its turn has come; whether it ran one. A range that another member has
  // taken over is its while its owner stays away.
  bool run_next(piece own, piece ahead) {
    if (ahead.packet < 0 || is_done(ahead)) {
      run(own, 0);
      return true;
    }
    const range_ledger::standing before = ledger(ahead.range).now();
    if (before.done == ahead.packet && before.runners == 0 && !before.publishing &&
        (before.published_by != ahead.range || ledger(ahead.range).orphaned()) &&
        ahead_done(ahead)) {
      run(ahead, 0);
      return true;
    }
    return false;
  }

  // Returns once every piece of `range` is done, running those that wait for it.
  void see_through(std::int32_t range) {
    const piece last{shape_.packets - 1, range};
    while (!is_done(last)) {
      const piece next{ledger(range).now().done, range};
      activity_.set(member_activity::doing::seeing_through, next.packet, range);
      tell_progress(clock_type::now());
      if (!look_around(next)) ledger(range).sleep_until_done(next.packet, NAP);
    }
  }

  // The calling thread tells whoever follows the block how far it is, when it is time to.
  void tell_progress(clock_type::time_point now) {
    if (member_ != 0 || block_.progress == nullptr || now < next_progress_) return;
    next_progress_ = now + block_.progress->every;
    std::int64_t done = 0;
    for (std::int32_t range = 0; range < block_.members; ++range)
      done += std::min(ledger(range).now().done, shape_.packets);
    block_.progress->report(static_cast<double>(done) /
                            (static_cast<double>(shape_.packets) * block_.members));
  }

  // Looks along what `own` waits for, to the first piece not done: where that has waited for its
  // owner, or run, far longer than it should, runs it; whether it did.
  // The member whose range comes next takes it first, others after twice as long, so that
  // members seldom run the same piece.
  bool look_around(piece own) {
    const auto now = clock_type::now();
    piece p = own;
    range_ledger::standing standing{};
    if (!first_waited_for(p, standing) || standing.publishing) return false;
    const bool running = standing.runners > 0;
    // This member's own piece, where nobody runs it, is the loop's to run; but one that another
    // member took over and has stalled in is this member's to run again too.
    if (p.range == member_ && !running) return false;
    if (!running && ledger(p.range).orphaned()) {
      run(p, 0);
      return true;
    }
    if (running && (standing.runners > 1 || block_.copies == 1)) return false;
    if (p != watched_ || running != watched_running_) {
      watched_ = p;
      watched_running_ = running;
      watched_since_ = now;
      return false;
    }
    const bool next = (p.range + 1) % block_.members == member_;
    if (now - watched_since_ < (next ? 1 : 2) * patience(p.range, running)) return false;
    watched_ = {-1, -1};
    run(p, running ? 1 : 0);
    return true;
  }

  // Runs piece `p` as its `runners`-th runner, where it can claim it so, and publishes it unless
  // another runner has first.
  void run(piece p, int runners) {
    range_ledger& range = ledger(p.range);
    range_ledger::claim claim{};
    if (!range.try_claim(p.packet, runners, block_.copies, claim)) return;
    activity_.set(member_activity::doing::running, p.packet, p.range);
    if (piece_claimed_hook != nullptr) piece_claimed_hook(member_, p.packet, p.range);
    const auto start = clock_type::now();
    const path_kernels& kernels = *block_.kernels;
    const std::size_t first = first_row(p.range);
    const std::size_t count = rows(p.range);
    const std::size_t offset = first * shape_.width;
    const std::int32_t* from =
        block_.scratch + static_cast<std::size_t>(claim.from) * block_.copy_stride + offset;
    std::int32_t* const into =
        block_.scratch + static_cast<std::size_t>(claim.into) * block_.copy_stride + offset;
    std::int32_t* const slot =
        block_.packets + static_cast<std::size_t>(p.packet % block_.ring) * block_.packet_stride;
    const std::size_t stages = shape_.levels * shape_.width;
    if (p.range == 0 && p.packet < block_.ring) {
      std::fill_n(stages_, stages, IDLE_STAGE);
    } else {
      copy_stages(slot, stages_, stages);
    }
    if (p.range == 0) enter_group(block_, shape_, stages_, p.packet);
    // The first piece of a range splits its rows from the values, into its own copy.
    if (p.packet == 0) {
      kernels.split(block_.values, shape_.stretch, into - offset, first, first + count);
      from = into;
    }
    bool open = true;
    if (block_.copies == 1) {
      kernels.sweep(from, into, count, stages_);
    } else {
      for (std::size_t done = 0; done < count && open; done += CHUNK_ROWS) {
        const std::size_t chunk = std::min(CHUNK_ROWS, count - done);
        kernels.sweep(from + done * shape_.width, into + done * shape_.width, chunk, stages_);
        open = range.still_open(claim);
      }
    }
    if (open && range.begin_publishing(claim)) {
      if (p.range == block_.members - 1) leave_lanes(block_, shape_, stages_, p.packet);
      copy_stages(stages_, slot, stages);
      range.publish(claim, member_);
      // The last piece of a range joins its rows back into the values.
      if (p.packet == shape_.packets - 1) {
        kernels.join(into - offset, shape_.stretch, first, first + count,
                     static_cast<std::size_t>(block_.passes), block_.values);
      }
    } else {
      range.drop(claim);
    }
    report_.busy_seconds += seconds(clock_type::now() - start);
    report_.rows_swept += static_cast<std::int64_t>(count);
    activity_.set(member_activity::doing::waiting, waiting_for_, member_);
  }

  const stretch_block& block_;
  const block_shape shape_;
  const std::int32_t member_;
  std::int32_t* const stages_;
  member_activity& activity_;
  std::int32_t waiting_for_ = 0;  // the packet of this member's own range it waits for
  clock_type::time_point next_progress_{};
  member_report report_{};
  // The piece of another range that holds this member up, whether a member runs it, and since
  // when this member has seen it so.
  piece watched_{-1, -1};
  bool watched_running_ = false;
  clock_type::time_point watched_since_;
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
