// What the watchdog's report says of a member of a grid that has stopped moving.
#include "sequences/exchange/member_activity.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace intsort::detail {
namespace {

// Each activity in its words, with the go and the range each in its place: the go and the range
// differ in every row, so a line that swapped them would read wrong.
TEST(MemberActivity, DescribesWhatTheMemberDoesAndWhere) {
  using doing = member_activity::doing;
  struct row {
    doing what;
    std::int32_t go;
    std::int32_t range;
    std::string words;
  };
  const std::vector<row> rows = {
      {doing::running, 12, 3, "runs go 12 of range 3"},
      {doing::looking, 0, 7, "looks for a piece, after go 0 of range 7"},
      {doing::sleeping, 4, 2, "sleeps until go 4 of range 2 is done"},
      {doing::nothing, 5, 1, "is in no grid"},
  };
  for (const row& r : rows) {
    member_activity activity;
    activity.set(r.what, r.go, r.range);
    EXPECT_EQ(activity.describe(), r.words) << r.words;
  }
  EXPECT_EQ(member_activity().describe(), "is in no grid") << "before any piece";
}

}  // namespace
}  // namespace intsort::detail
