#pragma once

// Internal: threads started once and given one job after another.
#include <cstdint>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "util/turn_counter.hpp"

namespace intsort::detail {

// The calling thread and the workers it started, members 0 to size() - 1.
class thread_team {
 public:
  // Starts up to `threads` - 1 workers; where the system refuses one (std::system_error, or
  // std::bad_alloc for its stack or state), the team stays as large as it got. At least the
  // calling thread. With `one_processor_each`, worker w keeps to the w-th processor the process
  // may run on, where it can, and the calling thread to none. Throws nothing.
  explicit thread_team(std::int32_t threads, bool one_processor_each = false) noexcept;
  ~thread_team();
  thread_team(const thread_team&) = delete;
  thread_team& operator=(const thread_team&) = delete;

  [[nodiscard]] std::int32_t size() const { return static_cast<std::int32_t>(workers_.size()) + 1; }

  // The jobs given and each worker's answers so far, one line: for a report of a team that has
  // stopped moving. Safe from any thread while the team lives.
  [[nodiscard]] std::string whereabouts() const;

  // Runs job(member) for each member in [0, members), member 0 on the calling thread, and
  // returns once all have returned. Requires 1 <= members <= size(). The job may not throw: the
  // workers use it, and what it refers to, until they return.
  template <class Job>
  requires std::is_nothrow_invocable_v<Job&, std::int32_t>
  void run(std::int32_t members, Job& job) {
    run_job(members, {&job, [](void* context, std::int32_t member) noexcept {
                        (*static_cast<Job*>(context))(member);
                      }});
  }

 private:
  struct job_ref {
    void* context;
    void (*call)(void* context, std::int32_t member) noexcept;
  };

  void run_job(std::int32_t members, job_ref job) noexcept;
  void serve(std::int32_t member, bool own_processor) noexcept;

  turn_counter jobs_;  // jobs given so far
  // Written by the calling thread only while every worker waits for the next job.
  job_ref job_{};
  std::vector<std::thread> workers_;
  std::vector<turn_counter> answers_;  // jobs each worker has come back from
  std::int32_t members_ = 0;
  bool stopping_ = false;
};

}  // namespace intsort::detail
