#include "sequences/exchange/pass_runner.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "intsort/sequences/sort_threads.hpp"
#include "sequences/exchange/block_plan.hpp"
#include "sequences/exchange/stretch_block.hpp"

namespace intsort::detail {
namespace {

// A shared wave that reaches this much of its members' worth lets the team grow again.
constexpr double GROW_FROM = 0.8;
constexpr std::size_t SCRATCH_ALIGNMENT_VALUES = SCRATCH_ALIGNMENT_BYTES / sizeof(std::int32_t);
using clock_type = std::chrono::steady_clock;
constexpr clock_type::duration TRY_MORE_AFTER = std::chrono::seconds(1);

}  // namespace

pass_runner::pass_runner(const path_kernels& kernels, std::int32_t* values, std::int32_t count,
                         std::int32_t threads)
    : kernels_(kernels),
      values_(values),
      count_(count),
      threads_(std::max(threads, 1)),
      team_limit_(threads_),
      limited_at_(clock_type::now()) {}

std::int32_t pass_runner::threads_at_hand() {
  // A team kept small tries one thread more now and then: the work that took the processors
  // from it may have ended.
  const auto now = clock_type::now();
  if (team_limit_ < threads_ && now - limited_at_ >= TRY_MORE_AFTER) {
    ++team_limit_;
    limited_at_ = now;
  }
  return std::min(team_ == nullptr ? threads_ : team_->size(), team_limit_);
}

std::int32_t pass_runner::block_passes(std::int32_t values_left) {
  const std::int32_t passes = plan_block(kernels_, values_left, threads_at_hand()).passes;
  return passes > 0 ? passes : kernels_.wave_passes;
}

void pass_runner::run(std::int32_t first, std::int32_t last, const progress_follower* progress) {
  last = std::min(last, count_);
  const std::int32_t start = first;
  while (first < last) {
    const block_plan plan = plan_block(kernels_, count_ - first, threads_at_hand());
    if (plan.passes == 0) {
      kernels_.wave(values_, count_, first, last);
      return;
    }
    const std::int32_t passes = std::min(plan.passes, last - first);
    if (progress == nullptr) {
      run_block(first, passes, plan.members);
    } else {
      // The block's share of its passes, as a share of all that this call runs.
      const progress_follower block_progress{
          [progress, before = first - start, passes, all = last - start](double share) {
            progress->report((before + share * passes) / all);
          },
          progress->every};
      run_block(first, passes, plan.members, &block_progress);
    }
    first += passes;
  }
}

bool pass_runner::make_room(std::size_t values) {
  if (scratch_values_ < values) {
    scratch_ = allocate_scratch(values);
    scratch_values_ = scratch_ == nullptr ? 0 : values;
  }
  return scratch_ != nullptr;
}

void pass_runner::run_block(std::int32_t first, std::int32_t passes, std::int32_t members,
                            const progress_follower* progress) {
  if (members > 1) {
    run_shared_wave(first, passes, members, progress);
  } else {
    run_block_of_stretches(first, passes, progress);
  }
}

void pass_runner::run_block_of_stretches(std::int32_t first, std::int32_t passes,
                                         const progress_follower* progress) {
  const std::int32_t values_left = count_ - first;
  if (stages_ == nullptr) {
    stages_ = allocate_scratch(static_cast<std::size_t>(kernels_.levels) *
                               static_cast<std::size_t>(kernels_.width));
  }
  if (kernels_.sweep == nullptr || stages_ == nullptr ||
      !make_room(static_cast<std::size_t>(values_left))) {
    kernels_.wave(values_, count_, first, first + passes);
    return;
  }
  run_stretch_block(
      {&kernels_, values_ + first, values_left, passes, scratch_.get(), stages_.get(), progress});
}

void pass_runner::make_members(std::int32_t members) {
  const auto size = static_cast<std::size_t>(members);
  const std::int32_t ranges = ranges_for(members);
  ledgers_ = std::vector<range_ledger>(static_cast<std::size_t>(ranges));
  reports_.assign(size, member_report{});
  activities_ =
      std::make_unique<member_activity[]>(size);  // NOLINT(cppcoreguidelines-avoid-c-arrays)
  slots_ = allocate_scratch(static_cast<std::size_t>(ring_for(ranges)) * slot_stride(kernels_));
  member_stages_ = allocate_scratch(size * slot_stride(kernels_));
}

void pass_runner::run_shared_wave(std::int32_t first, std::int32_t passes, std::int32_t members,
                                  const progress_follower* progress) {
  if (team_ == nullptr) {
    // As many threads as the first shared wave wants, the largest: the waves after it have
    // fewer values, and an idle thread would only take turns at the processor from the others.
    // A team on every processor keeps each worker to one: left to the system, the members move
    // about among each other and the other work on the machine (200,000 values on 8 processors
    // of an AMD family 26 beside 4 busy loops: 0.084 to 0.089 s bound, 0.102 to 0.104 s not).
    team_ = std::make_unique<thread_team>(members, members == usable_processors());
    make_members(team_->size());
  }
  members = std::min(members, team_->size());
  if (members == 1 || slots_ == nullptr || member_stages_ == nullptr) {
    kernels_.wave(values_, count_, first, first + passes);
    return;
  }
  const std::int32_t values_left = count_ - first;
  std::int32_t* const values = values_ + first;
  // The ranges of the team, of the fewest values a range or more.
  const std::int32_t ranges =
      std::clamp(values_left / kernels_.fewest_values_a_range, 1, ranges_for(members));
  for (std::int32_t range = 0; range < ranges; ++range) {
    ledgers_[static_cast<std::size_t>(range)].start_over();
  }
  // Copies of the values, so that a member can run a piece whose runner has stalled; where they
  // cannot be had, the pieces run in place, each by one member.
  const std::size_t copy_stride =
      (static_cast<std::size_t>(values_left) + SCRATCH_ALIGNMENT_VALUES - 1) /
      SCRATCH_ALIGNMENT_VALUES * SCRATCH_ALIGNMENT_VALUES;
  const int copies = make_room(range_ledger::COPIES * copy_stride) ? range_ledger::COPIES : 1;
  if (copies > 1) std::copy_n(values, values_left, scratch_.get());
  const shared_wave wave{&kernels_,
                         values,
                         values_left,
                         passes,
                         members,
                         ranges,
                         scratch_.get(),
                         copies,
                         copy_stride,
                         ring_for(ranges),
                         slots_.get(),
                         member_stages_.get(),
                         slot_stride(kernels_),
                         ledgers_.data(),
                         reports_.data(),
                         activities_.get(),
                         progress};
  // One thread would run each go over the values from its first pass on.
  std::int64_t one_thread_steps = 0;
  for (std::int32_t pass = 0; pass < passes; pass += kernels_.wave_passes) {
    one_thread_steps += values_left - pass;
  }
  const auto start = clock_type::now();
  auto member_part = [&wave](std::int32_t member) noexcept {
    run_shared_wave_member(wave, member);
  };
  sharing_ranges_.store(ranges, std::memory_order_relaxed);
  sharing_members_.store(members, std::memory_order_relaxed);
  sharing_.store(true, std::memory_order_release);
  team_->run(members, member_part);
  sharing_.store(false, std::memory_order_relaxed);
  // Each range's values back from the copy that holds them, but for the places of the passes
  // run, which hold their minima already.
  if (copies > 1) {
    for (std::int32_t range = 0; range < ranges; ++range) {
      const std::int32_t* const from =
          scratch_.get() +
          static_cast<std::size_t>(ledgers_[static_cast<std::size_t>(range)].now().current) *
              copy_stride;
      const std::int32_t begin = std::max(range_start(wave, range), passes);
      const std::int32_t end = range_start(wave, range + 1);
      if (begin < end) std::copy(from + begin, from + end, values + begin);
    }
  }
  follow_speed(members, one_thread_steps,
               std::chrono::duration<double>(clock_type::now() - start).count());
}

// One thread would have run the wave at the pace of the fastest member while it ran pieces:
// other work on the machine slows a member's pieces only where it takes the member's processor
// from it. A team slower than that is halved, since other work holds its members back, and one
// that reaches most of its members' worth may try one more.
void pass_runner::follow_speed(std::int32_t members, std::int64_t one_thread_steps,
                               double wave_seconds) {
  double fastest = 0.0;
  for (std::size_t member = 0; member < static_cast<std::size_t>(members); ++member) {
    const member_report& report = reports_[member];
    if (report.busy_seconds > 0.0) {
      fastest = std::max(fastest, static_cast<double>(report.steps) / report.busy_seconds);
    }
  }
  if (fastest <= 0.0 || wave_seconds <= 0.0) return;
  const double speedup = static_cast<double>(one_thread_steps) / fastest / wave_seconds;
  if (speedup < 1.0) {
    team_limit_ = std::max(1, members / 2);
    limited_at_ = clock_type::now();
  } else if (speedup >= GROW_FROM * members && members == team_limit_) {
    team_limit_ = std::min(members + 1, threads_);
  }
}

std::string pass_runner::whereabouts() const {
  if (!sharing_.load(std::memory_order_acquire)) return {};
  std::string lines;
  const std::int32_t members = sharing_members_.load(std::memory_order_relaxed);
  const std::int32_t ranges = sharing_ranges_.load(std::memory_order_relaxed);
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
