// mem_alloc and mem_free, the toolkit's allocation wrappers.
#include "intsort/util/memory.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace intsort {
namespace {

TEST(MemAlloc, GivesAWritableBlockThatMemFreeReleases) {
  for (const std::size_t size : {std::size_t{1}, std::size_t{360}, std::size_t{4096}}) {
    void* block = mem_alloc(size);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, size);
    mem_free(block);
  }
  mem_free(mem_alloc(0));
  mem_free(nullptr);
}

}  // namespace
}  // namespace intsort
