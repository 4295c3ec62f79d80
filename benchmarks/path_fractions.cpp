// How near each instruction-set path of the exchange sort comes to what the processor allows:
// for every path that can run here, its compare-exchanges a nanosecond on 50,000 random values,
// the ceiling of its instruction set measured in the same run (benchmarks/ceilings.hpp), and the
// fraction of the ceiling it reaches, beside the goal. The medians of several runs; it prints
// and asserts nothing else: missing a goal is reported, not failed. Needs no benchmark library,
// so that the 32-bit Windows build measures itself too (under Wine, which runs its code as is).
#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "benchmarks/ceilings.hpp"
#include "benchmarks/random_values.hpp"
#include "intsort/sequences/exchange_passes.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>  // __get_cpuid, for the processor's name
#endif

namespace {

using intsort::instruction_set;
using clock_type = std::chrono::steady_clock;

constexpr std::int32_t COUNT = 50000;
constexpr int RUNS = 11;

double nanoseconds_since(clock_type::time_point start) {
  return std::chrono::duration<double, std::nano>(clock_type::now() - start).count();
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

using kernel_function = std::int64_t (*)(std::int64_t steps);

// The set's ceiling kernel.
kernel_function ceiling_kernel(instruction_set set) {
  kernel_function kernel = nullptr;
  switch (set) {
    case instruction_set::portable:
      kernel = intsort::benchmarks::ceiling_portable;
      break;
#if defined(INTSORT_X86_PATHS)
    case instruction_set::sse2:
      kernel = intsort::benchmarks::ceiling_sse2;
      break;
    case instruction_set::avx2:
      kernel = intsort::benchmarks::ceiling_avx2;
      break;
    case instruction_set::avx512:
      kernel = intsort::benchmarks::ceiling_avx512;
      break;
#else
    case instruction_set::sse2:
    case instruction_set::avx2:
    case instruction_set::avx512:
      break;
#endif
  }
  return kernel;
}

// Steps of `kernel` for about 30 ms, as long as a sort takes, from a first short run.
std::int64_t steps_for_30_ms(kernel_function kernel) {
  const auto start = clock_type::now();
  (void)kernel(1000000);
  return static_cast<std::int64_t>(1e6 * 3e7 / nanoseconds_since(start));
}

// Compare-exchanges a nanosecond of one run of `kernel` for `steps` steps.
double ceiling_rate(kernel_function kernel, std::int64_t steps) {
  const auto start = clock_type::now();
  const std::int64_t made = kernel(steps);
  return static_cast<double>(made) / nanoseconds_since(start);
}

// Compare-exchanges a nanosecond of one sort of `input` on the path for `set`.
double path_rate(instruction_set set, const std::vector<std::int32_t>& input) {
  constexpr double EXCHANGES = static_cast<double>(COUNT) * (COUNT - 1) / 2;
  std::vector<std::int32_t> values = input;
  const auto start = clock_type::now();
  intsort::exchange_passes(values.data(), COUNT, 0, COUNT, set);
  const double rate = EXCHANGES / nanoseconds_since(start);
  if (!std::ranges::is_sorted(values)) std::printf("  %s did not sort!\n", intsort::name(set));
  return rate;
}

// The least fraction of its ceiling that a path is to reach; 0 for none. The 32-bit program has
// 8 vector registers, x86-64 code 16 or 32.
double goal(instruction_set set) {
  const bool wide_registers = sizeof(void*) == 8;
  switch (set) {
    case instruction_set::portable:
    case instruction_set::sse2:
      return 0;
    case instruction_set::avx2:
      return wide_registers ? 0.80 : 0.60;
    case instruction_set::avx512:
      return wide_registers ? 0.85 : 0.60;
  }
  return 0;
}

void print_processor() {
#if defined(__x86_64__) || defined(__i386__)
  std::array<unsigned, 12> words{};
  for (std::size_t leaf = 0; leaf < 3; ++leaf) {
    __get_cpuid(0x80000002 + static_cast<unsigned>(leaf), &words.at(4 * leaf),
                &words.at(4 * leaf + 1), &words.at(4 * leaf + 2), &words.at(4 * leaf + 3));
  }
  std::array<char, sizeof words + 1> brand{};
  std::memcpy(brand.data(), words.data(), sizeof words);
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  __get_cpuid(1, &eax, &ebx, &ecx, &edx);
  const unsigned family = ((eax >> 8) & 0xF) + ((eax >> 20) & 0xFF);
  const unsigned model = ((eax >> 4) & 0xF) | ((eax >> 12) & 0xF0);
  std::printf("processor: %s (family %u, model %u), %u-bit code\n", brand.data(), family, model,
              static_cast<unsigned>(8 * sizeof(void*)));
#endif
}

}  // namespace

int main() {
  print_processor();
  const std::vector<std::int32_t> input = intsort::benchmarks::random_values(COUNT);
  std::printf("%-9s %22s %14s %9s\n", "path", "compare-exchanges/ns", "ceiling", "fraction");
  for (const intsort::instruction_set_path& path : intsort::instruction_set_paths()) {
    if (!intsort::can_run(path.set)) {
      std::printf("%-9s cannot run here\n", path.name);
      continue;
    }
    const kernel_function kernel = ceiling_kernel(path.set);
    const std::int64_t steps = steps_for_30_ms(kernel);
    // The ceiling and the path run in turn, so that a change of the machine's speed falls on
    // both; the fraction is the median of each pair's.
    std::vector<double> ceilings;
    std::vector<double> rates;
    std::vector<double> fractions;
    for (int run = 0; run < RUNS; ++run) {
      ceilings.push_back(ceiling_rate(kernel, steps));
      rates.push_back(path_rate(path.set, input));
      fractions.push_back(rates.back() / ceilings.back());
    }
    const double ceiling = median(ceilings);
    const double rate = median(rates);
    const double fraction = median(fractions);
    std::printf("%-9s %22.1f %14.1f %9.2f", path.name, rate, ceiling, fraction);
    if (goal(path.set) > 0) {
      std::printf("   goal at least %.2f: %s", goal(path.set),
                  fraction >= goal(path.set) ? "met" : "MISSED");
    }
    std::printf("\n");
  }
  return 0;
}
