// The 32-bit Windows ABI promises only a 4-byte aligned stack, and the kernels keep vector
// registers on the stack when eight do not suffice: each set's wave, its pieces and the pieces of
// its stretches, one or two at a time, must run, and sort, whatever the stack's alignment at its
// call. A small
// thunk moves the stack pointer 0, 4, 8 and 12 bytes off a 16-byte boundary before calling the
// kernel (32-bit x86 only; other builds skip).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "intsort/sequences/exchange_passes.hpp"
#include "sequences/exchange/kernels.hpp"
#include "tests/support/plain_exchange.hpp"

namespace intsort {
namespace {

#if defined(__i386__)
// A kernel and its four arguments, each a 32-bit word in 32-bit code.
struct kernel_call {
  const void* kernel;
  std::uintptr_t arguments[4];  // NOLINT(cppcoreguidelines-avoid-c-arrays): read by the thunk
};

// Calls call.kernel(arguments...), cdecl, with the stack pointer `offset` bytes below a 16-byte
// boundary at the call instruction.
void call_with_stack_offset(const kernel_call& call, std::uint32_t offset) {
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

std::uintptr_t word(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }
std::uintptr_t word(std::int32_t value) { return static_cast<std::uint32_t>(value); }

TEST(MisalignedStack, EveryKernelSortsWhateverTheStacksAlignment) {
  std::vector<std::int32_t> input(1000);
  for (std::size_t i = 0; i < input.size(); ++i) {
    input[i] = static_cast<std::int32_t>((i * 2654435761U) >> 1) - (1 << 30);
  }
  const auto count = static_cast<std::int32_t>(input.size());
  std::vector<std::int32_t> sorted = input;
  std::ranges::sort(sorted);
  for (const instruction_set_path& path : instruction_set_paths()) {
    if (!can_run(path.set)) continue;
    const detail::path_kernels& kernels = detail::kernels_of(path.set);
    // A piece of stretches with twice as many groups as lanes, against the same piece
    // run on an aligned stack.
    const std::int32_t groups = 2 * kernels.width;
    const std::vector<std::int32_t> stages_before(static_cast<std::size_t>(groups * kernels.levels),
                                                  INT32_MAX);
    std::vector<std::int32_t> swept = input;
    std::vector<std::int32_t> stages_after = stages_before;
    if (kernels.stretch_piece != nullptr)
      kernels.stretch_piece(swept.data(), count, stages_after.data(), groups);
    // A go's first piece, every stage empty.
    const std::vector<std::int32_t> go_before(static_cast<std::size_t>(kernels.wave_passes),
                                              INT32_MAX);
    std::vector<std::int32_t> piece_values = input;
    std::vector<std::int32_t> go_after = go_before;
    kernels.wave_piece(piece_values.data(), count, go_after.data());
    for (const std::uint32_t offset : {0U, 4U, 8U, 12U}) {
      std::vector<std::int32_t> values = input;
      call_with_stack_offset({reinterpret_cast<const void*>(kernels.wave),
                              {word(values.data()), word(count), 0, word(count)}},
                             offset);
      EXPECT_EQ(values, sorted) << path.name << " wave, stack " << offset << " bytes off";
      values = input;
      std::vector<std::int32_t> go = go_before;
      call_with_stack_offset({reinterpret_cast<const void*>(kernels.wave_piece),
                              {word(values.data()), word(count), word(go.data()), 0}},
                             offset);
      EXPECT_EQ(values, piece_values) << path.name << " piece, stack " << offset << " bytes off";
      EXPECT_EQ(go, go_after) << path.name << " piece, stack " << offset << " bytes off";
      if (kernels.stretch_piece == nullptr) continue;
      values = input;
      std::vector<std::int32_t> stages = stages_before;
      call_with_stack_offset(
          {reinterpret_cast<const void*>(kernels.stretch_piece),
           {word(values.data()), word(count), word(stages.data()), word(groups)}},
          offset);
      EXPECT_EQ(values, swept) << path.name << " block, stack " << offset << " bytes off";
      EXPECT_EQ(stages, stages_after) << path.name << " block, stack " << offset << " bytes off";
      if (kernels.stretch_pair == nullptr) continue;
      // The same piece twice, side by side.
      std::vector<std::int32_t> other_values = input;
      std::vector<std::int32_t> other_stages = stages_before;
      values = input;
      stages = stages_before;
      const detail::stretch_run pieces[] = {{values.data(), count, stages.data()},  // NOLINT
                                            {other_values.data(), count, other_stages.data()}};
      call_with_stack_offset({reinterpret_cast<const void*>(kernels.stretch_pair),
                              {word(&pieces[0]), word(groups), 0, 0}},
                             offset);
      EXPECT_EQ(values, swept) << path.name << " pair, stack " << offset << " bytes off";
      EXPECT_EQ(other_values, swept) << path.name << " pair, stack " << offset << " bytes off";
      EXPECT_EQ(other_stages, stages_after)
          << path.name << " pair, stack " << offset << " bytes off";
    }
  }
}
#else
TEST(MisalignedStack, EveryKernelSortsWhateverTheStacksAlignment) {
  GTEST_SKIP() << "the thunk is 32-bit x86 code";
}
#endif

}  // namespace
}  // namespace intsort
