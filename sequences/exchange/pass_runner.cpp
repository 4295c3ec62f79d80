#include "sequences/exchange/pass_runner.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "intsort/sequences/sort_threads.hpp"
#include "sequences/exchange/block_plan.hpp"
#include "sequences/exchange/stretch_block.hpp"

namespace intsort::detail {
namespace {

constexpr std::size_t SCRATCH_ALIGNMENT_VALUES = SCRATCH_ALIGNMENT_BYTES / sizeof(std::int32_t);
// A shared block that reaches this much of its members' worth lets the team grow again.
constexpr double GROW_FROM = 0.8;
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
    if (plan.passes == 0 || !make_room(static_cast<std::size_t>(count_ - first))) {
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

void pass_runner::make_members(std::int32_t members) {
  const auto size = static_cast<std::size_t>(members);
  ledgers_ = std::vector<range_ledger>(size);
  reports_.assign(size, member_report{});
  activities_ =
      std::make_unique<member_activity[]>(size);  // NOLINT(cppcoreguidelines-avoid-c-arrays)
  row_ends_.assign(size, 0);
  packets_ = allocate_scratch(static_cast<std::size_t>(ring_of(members)) * packet_stride(kernels_));
  member_stages_ = allocate_scratch(size * packet_stride(kernels_));
}

void pass_runner::run_block(std::int32_t first, std::int32_t passes, std::int32_t members,
                            const progress_follower* progress) {
  if (members > 1 && team_ == nullptr) {
    // As many threads as the first shared block wants, the largest: the blocks after it have
    // fewer values, and an idle thread would only take turns at the processor from the others.
    team_ = std::make_unique<thread_team>(members);
    make_members(team_->size());
  } else if (ledgers_.empty()) {
    make_members(1);
  }
  members = std::min(members, static_cast<std::int32_t>(ledgers_.size()));
  const std::int32_t values_left = count_ - first;
  const std::size_t copy_stride =
      (static_cast<std::size_t>(values_left) + SCRATCH_ALIGNMENT_VALUES - 1) /
      SCRATCH_ALIGNMENT_VALUES * SCRATCH_ALIGNMENT_VALUES;
  // A shared block keeps copies of the rows, so that a member can run a piece whose runner has
  // stalled; where they cannot be had, its pieces run in place, each by one member.
  int copies = members > 1 ? range_ledger::COPIES : 1;
  if (copies > 1 && !make_room(static_cast<std::size_t>(copies) * copy_stride)) copies = 1;
  if (!make_room(copy_stride) || packets_ == nullptr || member_stages_ == nullptr) {
    kernels_.wave(values_, count_, first, first + passes);
    return;
  }
  for (std::size_t range = 0; range < ledgers_.size(); ++range)
    ledgers_[range].start_over(static_cast<int>(range));
  const auto rows = static_cast<std::size_t>(values_left / kernels_.width);
  share_rows(rows, members);
  const stretch_block block{&kernels_,
                            values_ + first,
                            values_left,
                            passes,
                            scratch_.get(),
                            copies,
                            copy_stride,
                            members,
                            ring_of(members),
                            packets_.get(),
                            packet_stride(kernels_),
                            member_stages_.get(),
                            ledgers_.data(),
                            seconds_a_row_,
                            row_ends_.data(),
                            reports_.data(),
                            activities_.get(),
                            progress};
  if (members == 1) {
    run_stretch_block_member(block, 0);
    return;
  }
  const auto start = clock_type::now();
  auto member_part = [&block](std::int32_t member) noexcept {
    run_stretch_block_member(block, member);
  };
  sharing_.store(true, std::memory_order_release);
  team_->run(members, member_part);
  sharing_.store(false, std::memory_order_relaxed);
  const double block_seconds = std::chrono::duration<double>(clock_type::now() - start).count();
  learn_shares(block_seconds);
  follow_speed(passes, rows, members, block_seconds);
}

// The rows by the members' shares, equal at first. The cores of one machine differ, a virtual
// machine's the more, and the members downstream of a slow one wait for it.
void pass_runner::share_rows(std::size_t rows, std::int32_t members) {
  const auto shared = static_cast<std::size_t>(members);
  if (shares_.size() != shared) shares_.assign(shared, 1.0 / static_cast<double>(shared));
  double before = 0.0;
  for (std::size_t member = 0; member < shared; ++member) {
    before += shares_[member];
    row_ends_[member] = static_cast<std::size_t>(static_cast<double>(rows) * before);
  }
  row_ends_[shared - 1] = rows;
}

// The slowest member waits least, for the others wait for it: each member's share grows by the
// part of the block it waited beyond the mean, and shrinks by what it waited less. A share costs
// time in proportion to its rows only beyond a fixed cost a packet, so shares follow the waiting
// rather than the members' speeds, which a small share would understate.
void pass_runner::learn_shares(double block_seconds) {
  if (block_seconds <= 0.0) return;
  const std::size_t shared = shares_.size();
  double mean = 0.0;
  for (std::size_t member = 0; member < shared; ++member) mean += reports_[member].waited_seconds;
  mean /= static_cast<double>(shared);
  const double least = 0.25 / static_cast<double>(shared);
  double total = 0.0;
  for (std::size_t member = 0; member < shared; ++member) {
    const double change = (reports_[member].waited_seconds - mean) / block_seconds;
    shares_[member] = std::max(shares_[member] * (1.0 + change), least);
    total += shares_[member];
  }
  std::ranges::transform(shares_, shares_.begin(), [total](double share) { return share / total; });
}

// One thread would have run the block's groups, and filled its lanes once, at the pace of the
// fastest member while it ran pieces: other work on the machine slows a member's pieces only
// where it takes the member's processor from it. A team slower than that is halved, since other
// work holds its members back, and one that reaches most of its members' worth may try one more.
void pass_runner::follow_speed(std::int32_t passes, std::size_t rows, std::int32_t members,
                               double block_seconds) {
  double fastest = 0.0;
  for (std::size_t member = 0; member < static_cast<std::size_t>(members); ++member) {
    const member_report& report = reports_[member];
    if (report.busy_seconds > 0.0) {
      fastest = std::max(fastest, static_cast<double>(report.rows_swept) / report.busy_seconds);
    }
  }
  // A member that left the block had lost its processor to other work: as many fewer.
  const auto left = static_cast<std::int32_t>(std::count_if(
      reports_.begin(), reports_.begin() + members, [](const member_report& r) { return r.left; }));
  if (left > 0) {
    team_limit_ = std::min(team_limit_, std::max(1, members - left));
    limited_at_ = clock_type::now();
  }
  if (fastest <= 0.0 || block_seconds <= 0.0) return;
  seconds_a_row_ = 1.0 / fastest;
  const double one_thread_seconds =
      static_cast<double>(block_packets(kernels_, passes, 1)) * static_cast<double>(rows) / fastest;
  const double speedup = one_thread_seconds / block_seconds;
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
  for (std::size_t member = 0; member < ledgers_.size(); ++member) {
    const range_ledger::standing range = ledgers_[member].now();
    lines += "member " + std::to_string(member) + " " + activities_[member].describe() +
             "; range " + std::to_string(member) + ": " + std::to_string(range.done) +
             " packets done, " + std::to_string(range.runners) + " running" +
             (range.publishing ? ", publishing" : "") +
             (ledgers_[member].orphaned() ? ", orphaned" : "") + "\n";
  }
  return lines + team_->whereabouts();
}

std::int32_t threads_to_start(std::int32_t threads) {
  return std::min(threads, usable_processors());
}

}  // namespace intsort::detail
