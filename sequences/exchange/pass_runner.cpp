#include "sequences/exchange/pass_runner.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "intsort/sequences/sort_threads.hpp"

namespace intsort::detail {
namespace {

constexpr std::size_t SCRATCH_ALIGNMENT_VALUES = SCRATCH_ALIGNMENT_BYTES / sizeof(std::int32_t);
using clock_type = std::chrono::steady_clock;
// The stages that the slots of a shared grid hold at most, beside one go's: for gos of stretches
// of thousands of passes, fewer gos under way. One thread keeps two: a range's values stay in its
// cache for the second go, and no go waits for another's range.
constexpr std::size_t MOST_SLOT_VALUES = std::size_t{1} << 18;
constexpr std::size_t ONE_THREADS_RING = 2;

// A scratch buffer of at least `values`, kept where it is large enough; false where it cannot be
// had.
bool make_room(scratch_buffer& buffer, std::size_t& held, std::size_t values) {
  if (held < values) {
    buffer = allocate_scratch(values);
    held = buffer == nullptr ? 0 : values;
  }
  return buffer != nullptr;
}

}  // namespace

pass_runner::pass_runner(const path_kernels& kernels, std::int32_t* values, std::int32_t count,
                         std::int32_t threads)
    : kernels_(kernels),
      values_(values),
      count_(count),
      threads_(std::max(threads, 1)),
      weigher_(threads_, clock_type::now()) {}

std::int32_t pass_runner::threads_at_hand() {
  return std::min(team_ == nullptr ? threads_ : team_->size(),
                  weigher_.limit_at(clock_type::now()));
}

std::int32_t pass_runner::block_passes(std::int32_t values_left) {
  const std::int32_t passes = plan_block(kernels_, values_left, threads_at_hand()).passes;
  return passes > 0 ? passes : kernels_.wave_passes;
}

void pass_runner::start_team(std::int32_t members) {
  // As many threads as the first shared block wants, the largest: the blocks after it have
  // fewer values, and an idle thread would only take turns at the processor from the others.
  // A team on every processor keeps each worker to one: left to the system, the members move
  // about among each other and the other work on the machine (doc/performance.md).
  team_ = std::make_unique<thread_team>(members, members == usable_processors());
}

void pass_runner::run(std::int32_t first, std::int32_t last, const progress_follower* progress) {
  last = std::min(last, count_);
  const std::int32_t start = first;
  while (first < last) {
    block_plan plan = plan_block(kernels_, count_ - first, threads_at_hand());
    if (plan.members > 1 && team_ == nullptr) {
      if (count_ - first < kernels_.fewest_values_for_threads) {
        // Too short a sort to pay for starting the threads; once they are, smaller blocks
        // share them too.
        plan = plan_block(kernels_, count_ - first, 1);
      } else {
        start_team(plan.members);
        // For the team that started, which may be smaller.
        plan = plan_block(kernels_, count_ - first, threads_at_hand());
      }
    }
    if (plan.passes == 0) {
      kernels_.wave(values_, count_, first, last);
      return;
    }
    plan.passes = std::min(plan.passes, last - first);
    if (progress == nullptr) {
      run_block(first, plan);
    } else {
      // The block's share of its passes, as a share of all that this call runs.
      const progress_follower block_progress{
          [progress, before = first - start, passes = plan.passes,
           all = last - start](double share) { progress->report((before + share * passes) / all); },
          progress->every};
      run_block(first, plan, &block_progress);
    }
    first += plan.passes;
    // Fewer values share fewer threads: the workers that not even all of them would have for
    // the next block have no block after, and end while the others go on.
    if (plan.members > 1) {
      team_->keep(
          std::clamp(plan_block(kernels_, count_ - first, threads_).members, 1, team_->size()));
    }
  }
}

int pass_runner::make_copies(const block_plan& plan, std::int32_t values_left,
                             std::size_t copy_stride) {
  // Copies, so that a member can run a piece whose runner has stalled; where they cannot be had,
  // the pieces run in one, each by one member.
  if (plan.members > 1 && make_room(copies_, copies_values_, range_ledger::COPIES * copy_stride))
    return range_ledger::COPIES;
  if (plan.kind == piece_kind::wave) return 1;
  return make_room(copies_, copies_values_, static_cast<std::size_t>(values_left)) ? 1 : 0;
}

bool pass_runner::make_grid_room(std::int32_t members, std::int32_t ranges,
                                 std::size_t slot_values) {
  const auto size = static_cast<std::size_t>(members);
  if (!make_room(slots_, slots_values_, slot_values) ||
      !make_room(member_stages_, member_stages_values_, size * slot_values)) {
    return false;
  }
  if (ledgers_.size() < static_cast<std::size_t>(ranges))
    ledgers_ = std::vector<range_ledger>(static_cast<std::size_t>(ranges));
  if (reports_.size() < size) {
    reports_.assign(size, member_report{});
    activities_ =
        std::make_unique<member_activity[]>(size);  // NOLINT(cppcoreguidelines-avoid-c-arrays)
  }
  return true;
}

void pass_runner::run_block(std::int32_t first, block_plan plan,
                            const progress_follower* progress) {
  const std::int32_t values_left = count_ - first;
  if (plan.members > 1) {
    if (team_ == nullptr) start_team(plan.members);
    plan.members = std::min(plan.members, team_->size());
  }
  // A wave on one thread needs no grid.
  if (plan.members == 1 && plan.kind == piece_kind::wave) {
    kernels_.wave(values_, count_, first, first + plan.passes);
    return;
  }
  const std::size_t copy_stride =
      (static_cast<std::size_t>(values_left) + SCRATCH_ALIGNMENT_VALUES - 1) /
      SCRATCH_ALIGNMENT_VALUES * SCRATCH_ALIGNMENT_VALUES;
  int copies = make_copies(plan, values_left, copy_stride);
  if (copies == 0) {
    // Stretches need a buffer to lay the values out in: without, the wave runs in place.
    plan.kind = piece_kind::wave;
    shape_grid(kernels_, values_left, plan);
    if (plan.members == 1) {
      kernels_.wave(values_, count_, first, first + plan.passes);
      return;
    }
    copies = 1;
  }
  piece_grid grid{.kernels = &kernels_,
                  .kind = plan.kind,
                  .values = values_ + first,
                  .count = values_left,
                  .passes = plan.passes,
                  .go_passes = plan.go_passes,
                  .members = plan.members,
                  .ranges = plan.ranges,
                  .copies_of_values = copies_.get(),
                  .copies = copies,
                  .copy_stride = copy_stride,
                  .slot_stride = slot_stride(plan.go_passes),
                  .members_wanted = &members_wanted_,
                  .progress = progress};
  const std::size_t most_ring = plan.members == 1
                                    ? ONE_THREADS_RING
                                    : std::max<std::size_t>(MOST_SLOT_VALUES / grid.slot_stride, 2);
  grid.ring = static_cast<std::int32_t>(
      std::min<std::size_t>({static_cast<std::size_t>(gos_of(grid)),
                             static_cast<std::size_t>(ring_for(grid.ranges)), most_ring}));
  if (!make_grid_room(plan.members, plan.ranges,
                      static_cast<std::size_t>(grid.ring) * grid.slot_stride)) {
    kernels_.wave(values_, count_, first, first + plan.passes);
    return;
  }
  grid.exchanges = exchanges_of(grid);
  grid.slots = slots_.get();
  grid.member_stages = member_stages_.get();
  grid.ledgers = ledgers_.data();
  grid.reports = reports_.data();
  grid.activities = activities_.get();
  run_grid(grid, plan);
}

void pass_runner::run_grid(piece_grid& grid, const block_plan& plan) {
  for (std::int32_t range = 0; range < grid.ranges; ++range) grid.ledgers[range].start_over();
  std::fill_n(grid.reports, grid.members, member_report{});
  members_wanted_.store(grid.members, std::memory_order_relaxed);
  lay_out(grid);
  const auto start = clock_type::now();
  if (grid.members == 1) {
    run_grid_member(grid, 0);
  } else {
    weigher_.start_grid(grid.members, grid.exchanges / (std::int64_t{grid.ranges} * gos_of(grid)),
                        start);
    for (std::int32_t member = 0; member < grid.members; ++member) {
      grid.activities[member].set_cpu_seconds(0.0);
      grid.activities[member].set_seconds_an_exchange(0.0);
    }
    const team_follower follower{[this, &grid](std::int64_t exchanges, double seconds_an_exchange) {
                                   return weigh_team(grid, exchanges, seconds_an_exchange);
                                 },
                                 WEIGH_EVERY};
    grid.follower = &follower;
    auto member_part = [&grid](std::int32_t member) noexcept { run_grid_member(grid, member); };
    set_sharing(true, grid);
    team_->run(grid.members, member_part);
    set_sharing(false, grid);
    grid.follower = nullptr;
  }
  lay_back(grid);
  if (grid.members > 1) end_grid(grid, plan);
}

// Called by the calling thread while a shared grid runs: the members that should go on.
std::int32_t pass_runner::weigh_team(const piece_grid& grid, std::int64_t exchanges,
                                     double seconds_an_exchange) {
  double cpu_seconds = 0.0;
  for (std::int32_t member = 0; member < grid.members; ++member)
    cpu_seconds += grid.activities[member].cpu_seconds();
  return weigher_.weigh({exchanges, cpu_seconds, seconds_an_exchange},
                        members_wanted_.load(std::memory_order_relaxed), usable_processors(),
                        clock_type::now());
}

void pass_runner::end_grid(const piece_grid& grid, const block_plan& plan) {
  double fastest = 0.0;
  for (std::int32_t member = 0; member < grid.members; ++member) {
    const double pace = grid.reports[member].fastest;
    if (pace > 0.0) fastest = fastest == 0.0 ? pace : std::min(fastest, pace);
  }
  weigher_.end_grid({grid.members, members_wanted_.load(std::memory_order_relaxed), grid.exchanges,
                     fastest, plan.worth},
                    clock_type::now());
}

void pass_runner::set_sharing(bool sharing, const piece_grid& grid) {
  const std::lock_guard<std::mutex> hold(sharing_lock_);
  sharing_ = sharing;
  sharing_members_ = grid.members;
  sharing_ranges_ = grid.ranges;
}

std::string pass_runner::whereabouts() const {
  const std::lock_guard<std::mutex> hold(sharing_lock_);
  if (!sharing_) return {};
  std::string lines;
  const std::int32_t members = sharing_members_;
  const std::int32_t ranges = sharing_ranges_;
  for (std::int32_t member = 0; member < members; ++member) {
    lines += "member " + std::to_string(member) + " " +
             activities_[static_cast<std::size_t>(member)].describe() + "\n";
  }
  for (std::int32_t range = 0; range < ranges; ++range) {
    const range_ledger::standing standing = ledgers_[static_cast<std::size_t>(range)].now();
    lines += "range " + std::to_string(range) + ": " + std::to_string(standing.done) +
             " gos done, " + std::to_string(standing.runners) + " running" +
             (standing.publishing ? ", publishing" : "") + "\n";
  }
  return lines + team_->whereabouts();
}

std::int32_t threads_to_start(std::int32_t threads) {
  return std::min(threads, usable_processors());
}

}  // namespace intsort::detail
