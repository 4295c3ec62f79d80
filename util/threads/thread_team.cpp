#include "util/threads/thread_team.hpp"

#include <cstddef>
#include <new>  // std::bad_alloc
#include <system_error>

#include "util/expects.hpp"
#include "util/threads/processors.hpp"

namespace intsort::detail {

thread_team::thread_team(std::int32_t threads, bool one_processor_each) noexcept {
  const auto workers = static_cast<std::size_t>(threads > 1 ? threads - 1 : 0);
  try {
    turns_ = std::vector<worker_turns>(workers);
    workers_.reserve(workers);
  } catch (const std::bad_alloc&) {
    // No room even to keep the workers' answers: the calling thread alone.
    return;
  }
  for (std::size_t worker = 0; worker < workers; ++worker) {
    const auto member = static_cast<std::int32_t>(worker + 1);
    try {
      workers_.emplace_back(
          [this, member, one_processor_each] { serve(member, one_processor_each); });
    } catch (const std::system_error&) {
      // Fewer threads do the same work: every job is split among the members there are.
      break;
    } catch (const std::bad_alloc&) {
      break;
    }
  }
  // Before any worker looks: each does only once a job or the end is given to it.
  kept_.store(static_cast<std::int32_t>(workers_.size()) + 1, std::memory_order_relaxed);
}

thread_team::~thread_team() {
  keep(1);
  for (std::thread& worker : workers_) worker.join();
}

void thread_team::keep(std::int32_t members) noexcept {
  INTSORT_EXPECTS(1 <= members && members <= size());
  const std::int32_t before = kept_.exchange(members, std::memory_order_relaxed);
  // A raise publishes the change to the workers that end; only those that started wait for one.
  for (auto worker = static_cast<std::size_t>(members - 1);
       worker < static_cast<std::size_t>(before - 1); ++worker) {
    turns_[worker].given.raise_to(turns_[worker].given.now() + 1);
  }
}

void thread_team::run_job(std::int32_t members, job_ref job) noexcept {
  INTSORT_EXPECTS(1 <= members && members <= size());
  job_ = job;
  const std::int32_t number = ++jobs_;
  // Only the workers that started and the job needs.
  const auto asked = static_cast<std::size_t>(members - 1);
  for (std::size_t worker = 0; worker < asked; ++worker) turns_[worker].given.raise_to(number);
  job.call(job.context, 0);
  for (std::size_t worker = 0; worker < asked; ++worker) turns_[worker].answered.wait_for(number);
}

std::string thread_team::whereabouts() const {
  std::string line = "team:";
  for (std::size_t worker = 0; worker < workers_.size(); ++worker) {
    line += (worker == 0 ? " worker " : ", worker ") + std::to_string(worker + 1) + " given job " +
            std::to_string(turns_[worker].given.now()) + ", back from " +
            std::to_string(turns_[worker].answered.now());
  }
  return line + "\n";
}

void thread_team::serve(std::int32_t member, bool own_processor) noexcept {
  worker_turns& turns = turns_[static_cast<std::size_t>(member - 1)];
  // Where it cannot, it runs wherever the system puts it.
  if (own_processor) (void)keep_to_processor(member);
  for (std::int32_t served = 0;;) {
    turns.given.wait_for(served + 1);
    if (member >= kept_.load(std::memory_order_relaxed)) return;
    served = turns.given.now();
    job_.call(job_.context, member);
    turns.answered.raise_to(served);
  }
}

}  // namespace intsort::detail
