#pragma once

#include <cstdint>

namespace intsort {

// The largest count of 32-bit integers whose block size, 4 × count bytes, fits in 32 bits; a
// larger block cannot be asked for on a 32-bit platform, so no platform asks for one.
inline constexpr std::int32_t MAX_BLOCK_COUNT = (1 << 30) - 1;

// Takes a block for `count` integers (4 × count bytes, contents undefined) from std::malloc and
// stores its address in `block`. A count of 0 asks for zero bytes; a negative count asks for
// nothing and stores null. Returns false, with null in `block`, when the count exceeds
// MAX_BLOCK_COUNT (nothing is asked for) or when malloc cannot supply a block of one byte or
// more. The block belongs to the caller.
[[nodiscard]] bool allocate_int_block(std::int32_t count, std::int32_t*& block);

}  // namespace intsort
