#pragma once

// Internal: keeps the progress line's writers and a signal's erasing of it apart, so that no
// thread draws the line between a signal's erasing and the stop or end that follows.
#include <atomic>

namespace intsort::detail {

// The writers' side and the eraser's side meet on two atomics, each written before the other is
// read, sequentially consistent: a writer counts itself in and then looks whether the line is
// held, the eraser holds the line and then looks whether writers are in, so that either the
// writer sees the hold and does not write, or the eraser sees the writer and waits for it. Both
// sides are lock-free and allocate nothing, so the eraser may run in a signal handler; it must
// not run on a thread that is inside begin_writing() and end_writing() (the caller blocks the
// signals there).
class line_guard {
 public:
  // Whether the line may be written now; where it may, end_writing() must follow the write.
  [[nodiscard]] bool begin_writing() {
    writers_.fetch_add(1);
    if (!held_.load()) return true;
    writers_.fetch_sub(1);
    return false;
  }
  void end_writing() { writers_.fetch_sub(1); }

  // No writer begins from now on, and those that began have ended when this returns.
  void hold() {
    held_.store(true);
    while (writers_.load() > 0) {
    }
  }
  // Writers may begin again.
  void release() { held_.store(false); }

 private:
  std::atomic<int> writers_{0};
  std::atomic<bool> held_{false};
  static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
                "a signal handler may use only lock-free atomics");
};

}  // namespace intsort::detail
