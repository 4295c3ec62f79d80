#pragma once

// Internal: the name of an entry that a source compiled once for each instruction set defines,
// its prefix followed by the set's name (INTSORT_SET), as exchange_wave_avx2.
// NOLINTBEGIN(cppcoreguidelines-macro-usage)
#define INTSORT_JOIN_SET(prefix, set) prefix##set
#define INTSORT_SET_ENTRY(prefix, set) INTSORT_JOIN_SET(prefix, set)
// NOLINTEND(cppcoreguidelines-macro-usage)
