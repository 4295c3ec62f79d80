#pragma once

#include <cstdint>
#include <functional>

#include "intsort/sequences/exchange_passes.hpp"

namespace intsort {

// A counted sequence of 32-bit integers in one heap block. Empty means `data` null and `count` 0.
// The array refers to its block and never releases it: blocks last until the process ends.
struct int_array {
  std::int32_t* data;
  std::int32_t count;
};

// Sets array.count to `count` (whatever its sign), gives the array a new block of 4 × count
// bytes from std::malloc (zero bytes for a count of 0, no block and null data for a negative
// one) and fills it as `count` reads of "%d" from standard_input() would, element i from read i.
// A read that finds no integer stores the value read last by this fill, or 0 before any; since
// every read after it would fail on the same text, those reads are not made. The earlier block is
// neither read nor released.
// Returns false, with null data, having read nothing, when the block cannot be had: a count above
// MAX_BLOCK_COUNT, or a failed allocation. Returns true otherwise.
[[nodiscard]] bool read_int_array(int_array& array, std::int32_t count);

// read_int_array, with `values_read` called once the reads are made, before the values still
// missing are filled in: for a large count that writes the whole block, which takes seconds at
// the largest, and a caller can say first what the reads found. Not called when the block cannot
// be had.
[[nodiscard]] bool read_int_array(int_array& array, std::int32_t count,
                                  const std::function<void()>& values_read);

// Sorts the first array.count values ascending, in place, with the exchange sort: for each i, each
// later element j in turn is compared with element i and the two are exchanged when element i is
// greater, so element i ends up the least of the rest. Makes count × (count - 1) / 2 comparisons
// whatever the input and changes neither field. A count of 0 or less touches nothing. Returns
// array.count. Runs the passes with exchange_passes (sequences/exchange_passes.hpp) on
// sort_instruction_set(count): the set a scoped_instruction_set forces, or else below
// MEASURED_SET_FROM values the widest set the processor has, and from there on the set that
// sweeps fastest here. It runs them in blocks (block_passes): a large sort holds a scratch buffer
// of up to count values while a block runs, and a sort on threads up to four copies of them
// (where it cannot have four, fewer), and sorts without any, more slowly, where none can be had.
std::int32_t exchange_sort(int_array& array);

// How a sort runs now: the threads that share its work (1 until it starts more, and fewer again
// where other work takes their processors) and the instruction set of its passes.
struct sort_run {
  std::int32_t threads;
  instruction_set set;
};

// Told while a sort runs how many of its compare-exchanges are made and how many it makes in all
// (pass i of count leaves (count - i - 1) × (count - i - 2) / 2 still to make), and how it runs.
using sort_progress =
    std::function<void(std::int64_t done, std::int64_t total, const sort_run& run)>;

// exchange_sort, with `progress` called on the calling thread after each block and, within a long
// block, about every tenth of a second with an estimate; `done` never goes down and ends at
// `total`. Not called at all for a count below 2, nor when `progress` is empty. It may not
// throw: it is called from within the sort's blocks, whose values are then in scratch.
std::int32_t exchange_sort(int_array& array, const sort_progress& progress);

// Writes the first `count` elements with "%d " to standard_output(); nothing for a count of 0 or
// less. array.count plays no part: the caller passes no more than it.
void print_int_array(const int_array& array, std::int32_t count);

}  // namespace intsort
