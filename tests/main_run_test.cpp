#include "intsort/driver/main_run.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>  // std::strerror
#include <string>
#include <vector>

#include "tests/support/memory_console.hpp"

namespace intsort {
namespace {

std::string input_failure(int error) {
  return std::string("intsort: cannot read standard input: ") + std::strerror(error) + "\n";
}

std::string output_failure(int error) {
  return std::string("intsort: cannot write standard output: ") + std::strerror(error) + "\n";
}

// The status that main_run gives back is the process's: each failure the run meets shows in it
// and on standard error, once.
TEST(MainRun, GivesBackTheStatusOfTheWholeRun) {
  struct row {
    const char* what;
    std::string input;
    testing::console_faults faults;
    std::string output;
    int status;
    std::string error;
  };
  const std::vector<row> rows = {
      {"a completed run", "3 5 1 4", {}, "1 4 5 1 16 ", 0, ""},
      {"a refused count",
       "1073741824 1",
       {},
       "",
       1,
       "intsort: cannot sort 1073741824 values: the most it takes is 1073741823\n"},
      // a failed read ends the input there: the missing value repeats the one read last
      {"a read that fails", "3 5 1", {.read_error = EIO}, "1 1 5 1 16 ", 1, input_failure(EIO)},
      {"a read that fails first", "", {.read_error = EISDIR}, "16 ", 1, input_failure(EISDIR)},
      {"a write that fails", "3 5 1 4", {.write_error = ENOSPC}, "", 1, output_failure(ENOSPC)},
      {"both",
       "2 7",
       {.read_error = EIO, .write_error = ENOSPC},
       "",
       1,
       input_failure(EIO) + output_failure(ENOSPC)},
  };
  for (const row& r : rows) {
    testing::memory_console console(r.input, testing::memory_console::ALL, r.faults);
    main_run_objects objects{};
    ::testing::internal::CaptureStderr();
    const int status = main_run(objects);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), r.error) << r.what;
    EXPECT_EQ(status, r.status) << r.what;
    EXPECT_EQ(console.output(), r.output) << r.what;
    std::free(objects.values.data);
    std::free(objects.sample.cells);
  }
}

}  // namespace
}  // namespace intsort
