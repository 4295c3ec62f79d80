#pragma once

#include <cstdint>

// Single integers on the console, through standard_input() and standard_output().
namespace intsort {

// Reads one integer with "%d" and returns it; 0 when no integer could be read (end of input, or
// text that is not one, which then stays unread).
[[nodiscard]] std::int32_t read_int();

// Writes `value` with "%d ": its decimal form and one blank, never a line break. Does not flush.
void print_int(std::int32_t value);

}  // namespace intsort
