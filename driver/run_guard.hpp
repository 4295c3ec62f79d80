#pragma once

#include <exception>
#include <new>  // std::bad_alloc

#include "util/diagnostics.hpp"

namespace intsort::detail {

// Returns what `run` returns; when an exception escapes it, returns 1 instead, having written
// one line on standard error that names the failure. Left uncaught, an exception would end the
// process by std::terminate, with SIGABRT, a status the program never promises, and without
// unwinding: the progress line would stay on the screen.
template <typename Run>
[[nodiscard]] int run_guarded(const Run& run) noexcept {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    report_memory_exhausted();
  } catch (const std::exception& failure) {
    report_unexpected_failure(failure.what());
  }
  return 1;
}

}  // namespace intsort::detail
