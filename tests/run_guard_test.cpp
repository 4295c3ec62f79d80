#include "driver/run_guard.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <new>  // std::bad_alloc, std::bad_array_new_length
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace intsort::detail {
namespace {

// A run's own status passes through untouched; a failure that escapes as an exception becomes
// status 1 and one line on standard error, never std::terminate.
TEST(RunGuard, TurnsAnEscapingFailureIntoStatusOne) {
  struct row {
    const char* what;
    std::function<int()> run;
    int status;
    std::string error;
  };
  const std::vector<row> rows = {
      // the run's own statuses
      {"a completed run", [] { return 0; }, 0, ""},
      {"a run that failed on its own", [] { return 1; }, 1, ""},
      // escaping failures
      {"an exhausted heap", []() -> int { throw std::bad_alloc(); }, 1,
       "intsort: cannot allocate memory\n"},
      {"an array too long to allocate", []() -> int { throw std::bad_array_new_length(); }, 1,
       "intsort: cannot allocate memory\n"},
      {"a standard failure", []() -> int { throw std::runtime_error("no more threads"); }, 1,
       "intsort: cannot finish the run: no more threads\n"},
      {"a system failure",
       []() -> int { throw std::system_error(std::make_error_code(std::errc::io_error), "join"); },
       1,
       "intsort: cannot finish the run: join: " +
           std::make_error_code(std::errc::io_error).message() + "\n"},
  };
  for (const row& r : rows) {
    ::testing::internal::CaptureStderr();
    const int status = run_guarded(r.run);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), r.error) << r.what;
    EXPECT_EQ(status, r.status) << r.what;
  }
}

}  // namespace
}  // namespace intsort::detail
