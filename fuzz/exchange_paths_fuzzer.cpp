// Every instruction-set path of the fast exchange sort against the plain loop, pass by pass: the
// first two input bytes pick how many passes run first, the rest gives the values. After those
// passes, and after the remaining ones, each path must leave exactly what the plain loop leaves.
// The same bytes also pick one block run by each set's kernels directly, since inputs of this
// size are below where the sort shares blocks: stretches, where the set has them, on
// one, two or three threads, in gos of one to four groups over ranges of a cache line's values or
// more, and on two or three a shared wave over ranges of one to sixteen values or more.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/finding.hpp"
#include "fuzz/values_from_bytes.hpp"
#include "intsort/sequences/exchange_passes.hpp"
#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/pass_runner.hpp"
#include "tests/support/plain_exchange.hpp"
#include "tests/support/shared_blocks.hpp"

using intsort::fuzzing::report_finding;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::int32_t> start = intsort::fuzzing::values_from_bytes(data + 2, size - 2);
  const auto count = static_cast<std::int32_t>(start.size());
  // Up to two passes beyond the count, which compare nothing.
  const std::int32_t split = (data[0] | (data[1] << 8)) % (count + 3);

  std::vector<std::int32_t> plain = start;
  intsort::testing::plain_exchange_passes(plain.data(), count, 0, split);
  std::vector<std::int32_t> plain_done = plain;
  intsort::testing::plain_exchange_passes(plain_done.data(), count, split, count);

  for (const intsort::instruction_set_path& path : intsort::instruction_set_paths()) {
    const intsort::instruction_set set = path.set;
    if (!intsort::can_run(set)) continue;
    std::vector<std::int32_t> fast = start;
    intsort::exchange_passes(fast.data(), count, 0, split, set);
    if (fast != plain)
      report_finding("left other values than the plain loop's first passes", input);
    intsort::exchange_passes(fast.data(), count, split, count, set);
    if (fast != plain_done) report_finding("finished other than the plain loop", input);

    intsort::detail::path_kernels kernels = intsort::detail::kernels_of(set);
    const std::int32_t members = 1 + data[0] % 3;
    const auto kind = members == 1 || (data[1] & 32) != 0 ? intsort::detail::piece_kind::stretches
                                                          : intsort::detail::piece_kind::wave;
    if (count < 2 ||
        (kind == intsort::detail::piece_kind::stretches && kernels.stretch_piece == nullptr))
      continue;
    const std::int32_t passes = 1 + split % (count - 1);
    kernels.fewest_wave_range = 1 + data[1] % 16;
    kernels.fewest_stretch_range = kernels.width * (1 + data[1] % 4);
    const std::int32_t go = kernels.levels * (1 + data[0] / 3 % 4);
    std::vector<std::int32_t> block = start;
    intsort::detail::pass_runner(kernels, block.data(), count, members)
        .run_block(0, intsort::testing::plan_of(kernels, count, kind, passes, members, go));
    std::vector<std::int32_t> plain_block = start;
    intsort::testing::plain_exchange_passes(plain_block.data(), count, 0, passes);
    if (block != plain_block) report_finding("a block left other values", input);
  }
  return 0;
}
