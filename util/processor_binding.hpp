#pragma once

// Internal: keeping a thread to one processor.
#include <cstdint>

namespace intsort::detail {

// Keeps the calling thread to the `index`-th of the processors the process may run on (0 for the
// first), from now on; false where there is no such processor or the system refuses.
bool keep_to_processor(std::int32_t index);

}  // namespace intsort::detail
