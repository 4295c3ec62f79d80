#pragma once

// Internal: threads started once and given one job after another.
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "util/turn_counter.hpp"

namespace intsort::detail {

// The calling thread and the workers it started, members 0 to size() - 1.
class thread_team {
 public:
  // Starts up to `threads` - 1 workers; where the system refuses one (a limit on threads or
  // memory), the team stays as large as it got. At least the calling thread.
  explicit thread_team(std::int32_t threads);
  ~thread_team();
  thread_team(const thread_team&) = delete;
  thread_team& operator=(const thread_team&) = delete;

  [[nodiscard]] std::int32_t size() const { return static_cast<std::int32_t>(workers_.size()) + 1; }

  // Runs job(member) for each member in [0, members), member 0 on the calling thread, and
  // returns once all have returned. Requires 1 <= members <= size().
  void run(std::int32_t members, const std::function<void(std::int32_t)>& job);

 private:
  void serve(std::int32_t member);

  turn_counter jobs_;  // jobs given so far
  // Written by the calling thread only while every worker waits for the next job.
  const std::function<void(std::int32_t)>* job_ = nullptr;
  std::vector<std::thread> workers_;
  std::vector<turn_counter> answers_;  // jobs each worker has come back from
  std::int32_t members_ = 0;
  bool stopping_ = false;
};

}  // namespace intsort::detail
