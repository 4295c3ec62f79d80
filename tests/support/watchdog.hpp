#pragma once

// A test's guard against threads that wait for each other for ever.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace intsort::testing {

// Ends the test program when threads stop moving: several times a second it asks `whereabouts`
// where they stand, and where the answer is not empty (they wait for each other now) and has
// stayed the same for `limit`, it writes it to standard error and aborts. A hang then fails
// within seconds and says which wait each thread was in, rather than at ctest's time-out. The
// limit counts from the last change, so a slow machine or emulator never trips it while the
// threads move at all.
class watchdog {
 public:
  explicit watchdog(std::function<std::string()> whereabouts,
                    std::chrono::milliseconds limit = std::chrono::seconds(10))
      : whereabouts_(std::move(whereabouts)), limit_(limit), thread_([this] { watch(); }) {}
  ~watchdog() {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      done_ = true;
    }
    woken_.notify_one();
    thread_.join();
  }
  watchdog(const watchdog&) = delete;
  watchdog& operator=(const watchdog&) = delete;

 private:
  void watch() {
    using clock = std::chrono::steady_clock;
    std::string last;
    auto since = clock::now();
    std::unique_lock<std::mutex> hold(lock_);
    while (!woken_.wait_for(hold, std::chrono::milliseconds(100), [this] { return done_; })) {
      std::string now = whereabouts_();
      if (now != last || now.empty()) {
        last = std::move(now);
        since = clock::now();
      } else if (clock::now() - since >= limit_) {
        (void)std::fprintf(stderr, "threads stopped moving:\n%s", last.c_str());
        std::abort();
      }
    }
  }

  std::function<std::string()> whereabouts_;
  std::chrono::milliseconds limit_;
  std::mutex lock_;
  std::condition_variable woken_;
  bool done_ = false;
  std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace intsort::testing
