// The 32-bit Windows ABI promises only a 4-byte aligned stack, and the paths keep vector registers
// on the stack when eight do not suffice: each path must run, and sort, whatever the stack's
// alignment at its call. A small thunk moves the stack pointer 0, 4, 8 and 12 bytes off a 16-byte
// boundary before calling the path (32-bit x86 only; other builds skip).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "intsort/sequences/exchange_passes.hpp"

namespace intsort {
namespace {

#if defined(__i386__)
struct path_call {
  exchange_passes_function passes;
  std::int32_t* values;
  std::int32_t count;
  std::int32_t first;
  std::int32_t last;
};

// Calls call.passes(values, count, first, last), cdecl, with the stack pointer `offset` bytes
// below a 16-byte boundary at the call instruction.
void call_with_stack_offset(const path_call& call, std::uint32_t offset) {
  asm volatile(
      "movl %%esp, %%esi\n\t"
      "andl $-16, %%esp\n\t"
      "subl %[offset], %%esp\n\t"
      "subl $16, %%esp\n\t"
      "movl 4(%[call]), %%eax\n\t"
      "movl %%eax, 0(%%esp)\n\t"
      "movl 8(%[call]), %%eax\n\t"
      "movl %%eax, 4(%%esp)\n\t"
      "movl 12(%[call]), %%eax\n\t"
      "movl %%eax, 8(%%esp)\n\t"
      "movl 16(%[call]), %%eax\n\t"
      "movl %%eax, 12(%%esp)\n\t"
      "call *0(%[call])\n\t"
      "movl %%esi, %%esp"
      : [offset] "+c"(offset)
      : [call] "b"(&call)
      : "eax", "edx", "esi", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6",
        "xmm7");
}

TEST(MisalignedStack, EveryPathSortsWhateverTheStacksAlignment) {
  std::vector<std::int32_t> input(1000);
  for (std::size_t i = 0; i < input.size(); ++i) {
    input[i] = static_cast<std::int32_t>((i * 2654435761U) >> 1) - (1 << 30);
  }
  std::vector<std::int32_t> sorted = input;
  std::ranges::sort(sorted);
  for (const instruction_set_path& path : instruction_set_paths()) {
    if (!can_run(path.set)) continue;
    for (const std::uint32_t offset : {0U, 4U, 8U, 12U}) {
      std::vector<std::int32_t> values = input;
      const auto count = static_cast<std::int32_t>(values.size());
      call_with_stack_offset({path.passes, values.data(), count, 0, count}, offset);
      EXPECT_EQ(values, sorted) << path.name << ", stack " << offset << " bytes off";
    }
  }
}
#else
TEST(MisalignedStack, EveryPathSortsWhateverTheStacksAlignment) {
  GTEST_SKIP() << "the thunk is 32-bit x86 code";
}
#endif

}  // namespace
}  // namespace intsort
