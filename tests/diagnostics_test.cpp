// The program's own lines on standard error, as the user reads them.
#include "util/diagnostics.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "intsort/util/int_block.hpp"

namespace intsort::detail {
namespace {

// A count beyond the most a block holds names that most; one the heap refused names the memory
// asked for, rounded up. Either way the count is named as typed where the text is at hand.
TEST(RefusedCountNote, SaysWhetherTheCountOrTheMemoryWasTooMuch) {
  struct row {
    std::int32_t count;
    std::string_view typed;
    std::string note;
  };
  const std::vector<row> rows = {
      {MAX_BLOCK_COUNT + 1, "",
       "intsort: cannot sort 1073741824 values: the most it takes is 1073741823\n"},
      {INT32_MAX, "99999999999",
       "intsort: cannot sort 99999999999 values: the most it takes is 1073741823\n"},
      {MAX_BLOCK_COUNT, "",
       "intsort: cannot allocate memory for 1073741823 values (4194304 KiB)\n"},
      {1000000, "1000000", "intsort: cannot allocate memory for 1000000 values (3907 KiB)\n"},
      {1, "+1", "intsort: cannot allocate memory for +1 values (1 KiB)\n"},
  };
  for (const row& r : rows) EXPECT_EQ(refused_count_note(r.count, r.typed), r.note) << r.count;
}

}  // namespace
}  // namespace intsort::detail
