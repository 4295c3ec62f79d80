#pragma once

#include <cstdint>

// A heap sort over a min-heap, which therefore leaves its buffer in descending order, and the
// toolkit pass that sorts standard input with it.
namespace intsort {

// Restores min-heap order below position `start` of the heap formed by the first `size` values.
// Positions count from 1 (position p is values[p - 1]; its children are 2p and 2p + 1). The value
// at `start` is held aside while each smaller child moves up into the hole; of two equal children
// the left one moves, and the value stops above the first child not smaller than it. Requires
// 1 <= start <= size and `size` readable values; a debug build checks the range and ends the
// program with a line naming it when it does not hold. Allocates nothing.
void sift_down(std::int32_t* values, std::int32_t start, std::int32_t size);

// Sorts the first `count` values into descending order: builds the heap by sifting every position
// from count down to 1, then moves the least value past the shrinking heap count - 1 times. Values
// past `count` are not touched, and a count of 0 or less touches nothing. Returns `values`.
std::int32_t* heap_sort(std::int32_t* values, std::int32_t count);

// Reads a count with "%d" from standard_input() (0 if no integer is found), takes a block for that
// many values from std::malloc (none for a negative count) and fills it from its last position to
// its first with further reads; a read that finds no integer repeats the number read before it
// (for the first position, the count). Sorts it with heap_sort and writes it from its last
// position to its first with "%d " to standard_output(): the values in ascending order. The
// block is kept until the process ends. For a count above MAX_BLOCK_COUNT, or a block the heap
// cannot supply, reads nothing more, writes one line to standard error and nothing to standard
// output, and returns false. When standard input fails to read, its values so far count as the
// whole input: they are sorted and written as usual, then one line names the failure on standard
// error and false comes back. Returns true otherwise.
[[nodiscard]] bool heap_sort_from_input();

}  // namespace intsort
