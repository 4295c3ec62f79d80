#pragma once

#include <cstdint>

// How many threads exchange_sort may use. The program sorts on one thread unless the environment
// variable INTSORT_THREADS asks for more: a decimal number of threads, or 0 for as many as the
// process may run on at once. Whatever the number, the sort's result is the same, and a sort too
// short for threads to pay starts none.
namespace intsort {

// The most threads a sort uses, whatever the setting asks for.
inline constexpr std::int32_t MOST_SORT_THREADS = 256;

// The processors the process may run on at once: those of its affinity mask on Linux, of its
// process affinity on Windows, as many as are online elsewhere. At least 1.
[[nodiscard]] std::int32_t usable_processors();

// The threads that the setting `text` (INTSORT_THREADS's value, or null where it is unset) asks
// for: its number, at most MOST_SORT_THREADS; usable_processors() for 0; and 1, as if unset, for
// anything but decimal digits.
[[nodiscard]] std::int32_t sort_threads_from(const char* text);

// sort_threads_from(INTSORT_THREADS), read at each call.
[[nodiscard]] std::int32_t sort_threads();

}  // namespace intsort
