#include "intsort/util/int_block.hpp"

#include <cstddef>
#include <cstdlib>

namespace intsort {

bool allocate_int_block(std::int32_t count, std::int32_t*& block) {
  block = nullptr;
  if (count < 0) return true;
  if (count > MAX_BLOCK_COUNT) return false;
  // Within MAX_BLOCK_COUNT the product fits in any std::size_t of 32 bits or more.
  const std::size_t size = static_cast<std::size_t>(count) * sizeof(std::int32_t);
  block = static_cast<std::int32_t*>(std::malloc(size));
  return block != nullptr || count == 0;
}

}  // namespace intsort
