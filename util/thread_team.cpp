#include "util/thread_team.hpp"

#include <cstddef>
#include <system_error>

namespace intsort::detail {

thread_team::thread_team(std::int32_t threads)
    : answers_(static_cast<std::size_t>(threads > 1 ? threads - 1 : 0)) {
  workers_.reserve(answers_.size());
  for (std::int32_t member = 1; member < threads; ++member) {
    try {
      workers_.emplace_back([this, member] { serve(member); });
    } catch (const std::system_error&) {
      // Fewer threads do the same work: every job is split among the members there are.
      break;
    }
  }
}

thread_team::~thread_team() {
  stopping_ = true;
  jobs_.raise_to(jobs_.now() + 1);
  for (std::thread& worker : workers_) worker.join();
}

void thread_team::run(std::int32_t members, const std::function<void(std::int32_t)>& job) {
  job_ = &job;
  members_ = members;
  const std::int32_t number = jobs_.now() + 1;
  jobs_.raise_to(number);
  job(0);
  for (std::size_t worker = 0; worker < workers_.size(); ++worker)
    answers_[worker].wait_for(number);
}

void thread_team::serve(std::int32_t member) {
  const auto answer = static_cast<std::size_t>(member - 1);
  for (std::int32_t job = 1;; ++job) {
    jobs_.wait_for(job);
    if (stopping_) return;
    if (member < members_) (*job_)(member);
    answers_[answer].raise_to(job);
  }
}

}  // namespace intsort::detail
