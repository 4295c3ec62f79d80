// The preconditions that the public headers state are checked in debug and test builds: a call
// that breaks one ends the program with a line naming it, before it can do harm.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "intsort/sequences/exchange_passes.hpp"
#include "intsort/sequences/heap_sort.hpp"
#include "util/expects.hpp"

namespace intsort {
namespace {

TEST(PreconditionsDeathTest, ABrokenRequirementEndsTheRunNamingIt) {
  if (!detail::checks_preconditions()) GTEST_SKIP() << "this build does not check preconditions";
  struct row {
    std::string what;
    std::function<void()> call;
    std::string message;  // a regular expression
  };
  std::array<std::int32_t, 3> values = {3, 1, 2};
  std::vector<row> rows = {
      {"sift_down from position 0", [&] { sift_down(values.data(), 0, 3); }, "1 <= start"},
      {"sift_down below the heap", [&] { sift_down(values.data(), 4, 3); }, "start <= size"},
      {"exchange_passes from pass -1",
       [&] { exchange_passes(values.data(), 3, -1, 2, instruction_set::portable); }, "first >= 0"},
  };
  for (const instruction_set_path& path : instruction_set_paths()) {
    if (can_run(path.set)) continue;
    rows.push_back({std::string("scoped_instruction_set on ") + path.name,
                    [set = path.set] { const scoped_instruction_set forced(set); },
                    "can_run\\(set\\)"});
    rows.push_back({std::string("exchange_passes on ") + path.name,
                    [&values, set = path.set] { exchange_passes(values.data(), 3, 0, 2, set); },
                    "can_run\\(set\\)"});
  }
  for (const row& r : rows) {
    EXPECT_DEATH(r.call(), "^intsort: precondition failed: .*" + r.message) << r.what;
  }
}

}  // namespace
}  // namespace intsort
