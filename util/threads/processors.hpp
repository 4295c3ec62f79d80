#pragma once

// Internal: the processors the process may run on (its affinity mask), read in one place, and
// keeping a thread to one of them.
#include <cstdint>

namespace intsort::detail {

// How many processors the process may run on now; 1 where the system cannot tell.
[[nodiscard]] std::int32_t usable_processors();

// Keeps the calling thread to the `index`-th of the processors the process may run on (0 for the
// first), from now on; false where there is no such processor or the system refuses.
bool keep_to_processor(std::int32_t index);

}  // namespace intsort::detail
