#include "sequences/exchange/pass_runner.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "intsort/sequences/sort_threads.hpp"
#include "sequences/exchange/grid_shape.hpp"
#include "sequences/exchange/piece_kinds.hpp"

namespace intsort::detail {
namespace {

using clock_type = std::chrono::steady_clock;

}  // namespace

pass_runner::pass_runner(const path_kernels& kernels, std::int32_t* values, std::int32_t count,
                         std::int32_t threads_asked)
    : kernels_(kernels),
      values_(values),
      count_(count),
      threads_asked_(std::max(threads_asked, 1)),
      weigher_(threads_asked_, clock_type::now()) {}

std::int32_t pass_runner::threads_at_hand(std::int32_t values_left) {
  // Too short a sort to pay for starting the threads; once they are, smaller blocks share them
  // too.
  if (team_ == nullptr && values_left < kernels_.fewest_values_for_threads) return 1;
  return std::min(team_ == nullptr ? threads_asked_ : team_->size(),
                  weigher_.limit_at(clock_type::now()));
}

std::int32_t pass_runner::block_passes(std::int32_t values_left) {
  const std::int32_t passes =
      plan_block(kernels_, values_left, threads_at_hand(values_left)).passes;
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
    block_plan plan = plan_block(kernels_, count_ - first, threads_at_hand(count_ - first));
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
    // Fewer values share fewer threads: the workers that the next block would not have with
    // every thread asked for have no block after, and end while the others go on.
    if (plan.members > 1) {
      team_->keep(std::clamp(plan_block(kernels_, count_ - first, threads_asked_).members, 1,
                             team_->size()));
    }
  }
}

void pass_runner::run_block(std::int32_t first, block_plan plan,
                            const progress_follower* progress) {
  if (plan.members > 1) {
    if (team_ == nullptr) start_team(plan.members);
    plan.members = std::min(plan.members, team_->size());
  }
  with_piece_kind(plan.kind, [&](auto kind) { run_grid<decltype(kind)>(first, plan, progress); });
}

template <class Kind>
void pass_runner::run_grid(std::int32_t first, const block_plan& plan,
                           const progress_follower* progress) {
  const std::int32_t values_left = count_ - first;
  const grid_shape shape =
      shape_of<Kind>(kernels_, values_left, plan.passes, plan.go_passes, plan.ranges);
  grid_room room{};
  // One thread runs the wave with no grid; and where a grid's scratch cannot be had, its passes
  // run so too.
  if ((plan.members == 1 && !Kind::LAYS_OUT_VALUES) ||
      !scratch_.make_room(shape, plan.members, Kind::LAYS_OUT_VALUES, room)) {
    kernels_.wave(values_, count_, first, first + plan.passes);
    return;
  }
  members_wanted_.store(plan.members, std::memory_order_relaxed);
  piece_grid grid{&kernels_, shape, values_ + first, plan.members, room, &members_wanted_, nullptr};
  lay_out<Kind>(grid);
  const auto start = clock_type::now();
  // Between its pieces the calling thread tells the progress, at once and then every so often,
  // and has the team weighed.
  auto tell_at = clock_type::time_point{};
  auto weigh_at = start + WEIGH_EVERY;
  const between_pieces watch = [&](clock_type::time_point now, double seconds_an_exchange) {
    const std::int64_t published = room.published->load(std::memory_order_relaxed);
    if (progress != nullptr && now >= tell_at) {
      tell_at = now + progress->every;
      progress->report(static_cast<double>(published) / static_cast<double>(shape.exchanges));
    }
    if (grid.members > 1 && now >= weigh_at && seconds_an_exchange > 0.0) {
      weigh_at = now + WEIGH_EVERY;
      members_wanted_.store(weigh_team(grid, published, seconds_an_exchange),
                            std::memory_order_relaxed);
    }
  };
  if (progress != nullptr || grid.members > 1) grid.watch = &watch;
  if (grid.members == 1) {
    run_grid_member<Kind>(grid, 0);
  } else {
    weigher_.start_grid(grid.members, shape.exchanges / (std::int64_t{shape.ranges} * shape.gos),
                        start);
    share_grid<Kind>(grid);
  }
  lay_back<Kind>(grid);
  if (grid.members > 1) after_shared_grid(grid, plan);
}

template <class Kind>
void pass_runner::share_grid(const piece_grid& grid) {
  auto member_part = [&grid](std::int32_t member) noexcept { run_grid_member<Kind>(grid, member); };
  set_sharing(true, grid);
  team_->run(grid.members, member_part);
  set_sharing(false, grid);
}

std::int32_t pass_runner::weigh_team(const piece_grid& grid, std::int64_t exchanges,
                                     double seconds_an_exchange) {
  double cpu_seconds = 0.0;
  for (std::int32_t member = 0; member < grid.members; ++member)
    cpu_seconds += grid.room.activities[member].cpu_seconds();
  return weigher_.weigh({exchanges, cpu_seconds, seconds_an_exchange},
                        members_wanted_.load(std::memory_order_relaxed), usable_processors(),
                        clock_type::now());
}

void pass_runner::after_shared_grid(const piece_grid& grid, const block_plan& plan) {
  double fastest = 0.0;
  ++tally_.grids;
  for (std::int32_t member = 0; member < grid.members; ++member) {
    const member_report& report = grid.room.reports[member];
    if (report.fastest > 0.0)
      fastest = fastest == 0.0 ? report.fastest : std::min(fastest, report.fastest);
    tally_.member_seconds += report.seconds;
    tally_.busy_seconds += report.busy_seconds;
    tally_.sleeping_seconds += report.sleeping_seconds;
    tally_.cpu_seconds += std::max(0.0, grid.room.activities[member].cpu_seconds());
    tally_.pieces += report.pieces;
    tally_.dropped += report.dropped;
  }
  weigher_.end_grid({grid.members, members_wanted_.load(std::memory_order_relaxed),
                     grid.shape.exchanges, fastest, plan.worth},
                    clock_type::now());
}

void pass_runner::set_sharing(bool sharing, const piece_grid& grid) {
  const std::lock_guard<std::mutex> hold(sharing_lock_);
  sharing_ = sharing;
  sharing_members_ = grid.members;
  sharing_ranges_ = grid.shape.ranges;
}

std::string pass_runner::whereabouts() const {
  const std::lock_guard<std::mutex> hold(sharing_lock_);
  if (!sharing_) return {};
  std::string lines;
  for (std::int32_t member = 0; member < sharing_members_; ++member)
    lines += "member " + std::to_string(member) + " " + scratch_.activity(member).describe() + "\n";
  for (std::int32_t range = 0; range < sharing_ranges_; ++range) {
    const range_ledger::standing standing = scratch_.ledger(range).now();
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
