#include "util/thread_team.hpp"

#include <cstddef>
#include <new>  // std::bad_alloc
#include <system_error>

#include "util/expects.hpp"
#include "util/processor_binding.hpp"

namespace intsort::detail {

thread_team::thread_team(std::int32_t threads, bool one_processor_each) noexcept {
  const auto workers = static_cast<std::size_t>(threads > 1 ? threads - 1 : 0);
  try {
    answers_ = std::vector<turn_counter>(workers);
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
}

thread_team::~thread_team() {
  stopping_ = true;
  jobs_.raise_to(jobs_.now() + 1);
  for (std::thread& worker : workers_) worker.join();
}

void thread_team::run_job(std::int32_t members, job_ref job) noexcept {
  INTSORT_EXPECTS(1 <= members && members <= size());
  job_ = job;
  members_ = members;
  const std::int32_t number = jobs_.now() + 1;
  jobs_.raise_to(number);
  job.call(job.context, 0);
  // Only the workers that started answer.
  for (std::size_t worker = 0; worker < workers_.size(); ++worker)
    answers_[worker].wait_for(number);
}

std::string thread_team::whereabouts() const {
  std::string line = "team: job " + std::to_string(jobs_.now()) + " given";
  for (std::size_t worker = 0; worker < workers_.size(); ++worker)
    line += ", worker " + std::to_string(worker + 1) + " back from " +
            std::to_string(answers_[worker].now());
  return line + "\n";
}

void thread_team::serve(std::int32_t member, bool own_processor) noexcept {
  const auto answer = static_cast<std::size_t>(member - 1);
  // Where it cannot, it runs wherever the system puts it.
  if (own_processor) (void)keep_to_processor(member);
  for (std::int32_t job = 1;; ++job) {
    jobs_.wait_for(job);
    if (stopping_) return;
    if (member < members_) job_.call(job_.context, member);
    answers_[answer].raise_to(job);
  }
}

}  // namespace intsort::detail
