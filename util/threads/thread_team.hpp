#pragma once

// Internal: threads started once and given one job after another.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "util/threads/turn_counter.hpp"

namespace intsort::detail {

// The calling thread and the workers it started, members 0 to size() - 1.
class thread_team {
 public:
  // Starts up to `threads` - 1 workers; where the system refuses one (std::system_error, or
  // std::bad_alloc for its stack or state), the team stays as large as it got. At least the
  // calling thread. With `one_processor_each`, worker w (from 1) keeps to processor w of those the
  // process may run on, counted from 0, where it can, leaving processor 0 to the calling thread,
  // which is kept to none. Throws nothing.
  explicit thread_team(std::int32_t threads, bool one_processor_each = false) noexcept;
  ~thread_team();
  thread_team(const thread_team&) = delete;
  thread_team& operator=(const thread_team&) = delete;

  [[nodiscard]] std::int32_t size() const { return kept_.load(std::memory_order_relaxed); }
  // The threads the team started with, the calling thread among them, kept or not.
  [[nodiscard]] std::int32_t started() const {
    return static_cast<std::int32_t>(workers_.size()) + 1;
  }

  // Makes the team `members` (at least 1, at most size()) from now on: the workers beyond end,
  // between jobs, without the calling thread waiting for them, so that they end while it goes on
  // and the destructor then has them at once.
  void keep(std::int32_t members) noexcept;

  // The jobs given and each worker's answers so far, one line: for a report of a team that has
  // stopped moving. Safe from any thread while the team lives.
  [[nodiscard]] std::string whereabouts() const;

  // Runs job(member) for each member in [0, members), member 0 on the calling thread, and
  // returns once all have returned; the other workers sleep on. Requires 1 <= members <= size().
  // The job may not throw: the workers use it, and what it refers to, until they return.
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

  // What the calling thread and one worker take turns on, each on a counter of its own, so that a
  // job wakes only the workers it needs, and each on its own, not all on one lock.
  struct worker_turns {
    turn_counter given;     // jobs given to the worker
    turn_counter answered;  // jobs it has come back from
  };

  void run_job(std::int32_t members, job_ref job) noexcept;
  void serve(std::int32_t member, bool own_processor) noexcept;

  // Written by the calling thread only while no worker runs a job.
  job_ref job_{};
  std::int32_t jobs_ = 0;  // jobs given so far
  std::vector<std::thread> workers_;
  std::vector<worker_turns> turns_;
  std::atomic<std::int32_t> kept_{1};  // the members that go on; a worker beyond ends
};

}  // namespace intsort::detail
