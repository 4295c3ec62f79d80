/*
 * Checks heap_sort on buffers in memory, and by itself sift_down, which moves one value down a
 * heap until no child is smaller. Positions in the heap count from 1, so the children of position
 * k are 2k and 2k + 1, stored at indexes 2k - 1 and 2k. Both functions work in the caller's
 * buffer, which the tests compare whole to catch writes outside the given range.
 */
#include "intsort/sequences/heap_sort.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "tests/support/sort_check.hpp"

namespace intsort {
namespace {

using values_t = std::vector<std::int32_t>;
constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();

TEST(HeapSort, SortsDescendingInPlaceAndGivesBackTheBuffer) {
  testing::expect_sorts_every_case_like_std(
      [](std::int32_t* values, std::int32_t count) { return heap_sort(values, count); },
      std::ranges::greater{}, [](std::int32_t* values, std::int32_t) { return values; });
}

TEST(HeapSort, SortsOnlyTheFirstCountValues) {
  struct row {
    values_t buffer;
    std::int32_t count;
    values_t expected;
  };
  // The values past the count act as guards: in the first row the 9 would come to the front if the
  // sort took in one value too many.
  const std::vector<row> rows = {
      {{1, 5, 3, 9, 0}, 3, {5, 3, 1, 9, 0}},
      {{2, 1, 7}, 2, {2, 1, 7}},
      {{1, 2, 7}, 2, {2, 1, 7}},
      {{4, 3, 2}, 1, {4, 3, 2}},
      // a count of 0 or less touches nothing
      {{1, 2, 3}, 0, {1, 2, 3}},
      {{1, 2, 3}, -1, {1, 2, 3}},
      {{1, 2, 3}, MIN, {1, 2, 3}},
  };
  for (row r : rows) {
    const values_t before = r.buffer;
    EXPECT_EQ(heap_sort(r.buffer.data(), r.count), r.buffer.data());
    EXPECT_EQ(r.buffer, r.expected) << ::testing::PrintToString(before) << " count " << r.count;
  }
}

TEST(SiftDown, ShiftsSmallerChildrenUpAndStopsAtTheFirstNotSmaller) {
  struct row {
    const char* what;
    values_t buffer;
    std::int32_t start;
    std::int32_t size;
    values_t expected;
  };
  // In the size 7 row, 6 sinks past 4 and then past 0, ending at position 7. With size 6 that
  // position is outside, so 1 moves up instead and 6 ends at position 6.
  const std::vector<row> rows = {
      {"equal children: the left moves up", {5, 1, 1}, 1, 3, {1, 5, 1}},
      {"equal to the smaller child: stops at once", {3, 3, 4, 1, 1}, 1, 5, {3, 3, 4, 1, 1}},
      {"right child outside the heap", {9, 2, 1}, 1, 2, {2, 9, 1}},
      {"right child inside the heap", {9, 2, 1}, 1, 3, {1, 2, 9}},
      {"down to a leaf", {6, 5, 4, 3, 2, 1, 0}, 1, 7, {4, 5, 0, 3, 2, 1, 6}},
      {"down to a leaf, last position outside", {6, 5, 4, 3, 2, 1, 0}, 1, 6, {4, 5, 1, 3, 2, 6, 0}},
      {"from an inner position", {0, 9, 1, 3, 2}, 2, 5, {0, 2, 1, 3, 9}},
      {"no child", {5, 1, 4}, 2, 3, {5, 1, 4}},
      {"no child, heap of one", {5, 1}, 1, 1, {5, 1}},
      {"extremes compare as signed", {MAX, MIN, 0}, 1, 3, {MIN, MAX, 0}},
  };
  for (row r : rows) {
    sift_down(r.buffer.data(), r.start, r.size);
    EXPECT_EQ(r.buffer, r.expected) << r.what;
  }
}

}  // namespace
}  // namespace intsort
