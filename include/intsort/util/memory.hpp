#pragma once

#include <cstddef>

// Thin wrappers over the runtime's heap.
namespace intsort {

// std::malloc(size), unchecked: a new block of `size` bytes, contents undefined, or null when the
// heap cannot supply one. The block belongs to the caller until mem_free.
[[nodiscard]] void* mem_alloc(std::size_t size);

// std::free(block): `block` is null or a block from mem_alloc or std::malloc not yet released.
void mem_free(void* block);

}  // namespace intsort
