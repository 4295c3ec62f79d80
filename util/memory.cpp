/*
 * Passes straight to malloc and free: null when allocation fails.
 */
#include "intsort/util/memory.hpp"

#include <cstdlib>

namespace intsort {

void* mem_alloc(std::size_t size) { return std::malloc(size); }

void mem_free(void* block) { std::free(block); }

}  // namespace intsort
