// How near each instruction-set path of the exchange sort comes to what the processor allows:
// for every path that can run here, its compare-exchanges a nanosecond on random values (50,000
// unless told otherwise), the ceiling of its instruction set measured in the same run
// (benchmarks/ceilings.hpp), and the fraction of the ceiling it reaches, beside the goal. The
// medians of several runs. Missing a goal is reported, not failed; a wrong sort ends the program
// with status 1. With --curve, the times a plot needs instead (print_curves). Needs no benchmark
// library, so that the 32-bit Windows build measures itself too (under Wine, which runs its code as
// is).
#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>  // std::atoi, std::exit
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "benchmarks/ceilings.hpp"
#include "benchmarks/processor.hpp"
#include "benchmarks/random_values.hpp"
#include "intsort/sequences/exchange_passes.hpp"
#include "intsort/sequences/instruction_sets.hpp"
#include "sequences/exchange/code_kinds.hpp"
#include "sequences/exchange/geometry.hpp"
#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/pass_runner.hpp"

namespace {

using intsort::instruction_set;
using clock_type = std::chrono::steady_clock;

double nanoseconds_since(clock_type::time_point start) {
  return std::chrono::duration<double, std::nano>(clock_type::now() - start).count();
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

using kernel_function = std::int64_t (*)(std::int64_t steps);

// The set's ceiling kernel, null where this build holds none.
kernel_function ceiling_kernel(instruction_set set) {
  constexpr auto KERNELS = std::to_array<kernel_function>({
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define INTSORT_CEILING(set_name, code, ...) \
  INTSORT_BUILT_##code(intsort::benchmarks::ceiling_##set_name),
      INTSORT_INSTRUCTION_SETS(INTSORT_CEILING)
#undef INTSORT_CEILING
  });
  return KERNELS.at(static_cast<std::size_t>(set));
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

// Compare-exchanges a nanosecond of one sort of `input` on the path for `set`, as exchange_sort
// sorts with the set forced (its kernels at the wave speed measured here, from MEASURED_SET_FROM
// values on); a sort that leaves the values out of order ends the program with status 1, so a
// fast wrong answer never passes.
double path_rate(instruction_set set, const std::vector<std::int32_t>& input) {
  const auto count = static_cast<std::int32_t>(input.size());
  const double exchanges = static_cast<double>(count) * (count - 1) / 2;
  std::vector<std::int32_t> values = input;
  const intsort::scoped_instruction_set forced(set);
  const intsort::detail::path_kernels& kernels = intsort::detail::sort_kernels(count);
  const auto start = clock_type::now();
  intsort::detail::pass_runner(kernels, values.data(), count, 1).run(0, count);
  const double rate = exchanges / nanoseconds_since(start);
  if (!std::ranges::is_sorted(values)) {
    std::printf("%s did not sort %d values\n", intsort::name(set), count);
    std::exit(1);
  }
  return rate;
}

// The least fraction of its ceiling that a path is to reach; 0 for none. 64-bit code has 16 or
// 32 vector registers, the 32-bit program 8, which leave the narrowest vectors no goal there.
double goal(instruction_set set) {
  const std::size_t lanes = intsort::detail::width_of(set);
  if (lanes == 1) return 0;
  if (sizeof(void*) == 8) return 0.85;
  return lanes >= 8 ? 0.70 : 0;
}

}  // namespace

// The time of one sort on every path against the count, doubling from 1,000 values until a sort
// takes more than two seconds, beside the time its ceiling would take for the same
// compare-exchanges: lines of "path count seconds ceiling-seconds", for a plot.
void print_curves() {
  std::printf("# processor: %s\n# path count seconds ceiling_seconds\n",
              intsort::benchmarks::processor().c_str());
  for (const intsort::instruction_set_path& path : intsort::instruction_set_paths()) {
    if (!intsort::can_run(path.set)) continue;
    const kernel_function kernel = ceiling_kernel(path.set);
    const double ceiling = ceiling_rate(kernel, steps_for_30_ms(kernel));
    double seconds = 0;
    for (std::int32_t count = 1000; seconds < 2; count *= 2) {
      const double exchanges = static_cast<double>(count) * (count - 1) / 2;
      // The best of three for short sorts, whose times the machine's noise swamps.
      double rate = 0;
      for (int run = 0; run < (count < 100000 ? 3 : 1); ++run)
        rate = std::max(rate, path_rate(path.set, intsort::benchmarks::random_values(count)));
      seconds = exchanges / rate / 1e9;
      std::printf("%s %d %.6g %.6g\n", path.name, count, seconds, exchanges / ceiling / 1e9);
      std::fflush(stdout);
    }
  }
}

// Usage: intsort_path_fractions [COUNT [RUNS [SET...]]]: COUNT random values (50,000), RUNS pairs
// of the ceiling and the path (11), the paths named (every one that can run here).
// intsort_path_fractions --curve: print_curves.
int main(int argc, char** argv) {
  const std::span<char*> arguments(argv, static_cast<std::size_t>(argc));
  if (argc > 1 && std::strcmp(arguments[1], "--curve") == 0) {
    print_curves();
    return 0;
  }
  const std::int32_t count = argc > 1 ? std::atoi(arguments[1]) : 50000;
  const int runs = argc > 2 ? std::atoi(arguments[2]) : 11;
  const auto chosen = [&](const char* set) {
    return argc <= 3 || std::ranges::any_of(arguments.subspan(3), [set](const char* wanted) {
             return std::strcmp(wanted, set) == 0;
           });
  };
  std::printf("processor: %s\n", intsort::benchmarks::processor().c_str());
  std::printf("%d random values, %d runs\n", count, runs);
  const std::vector<std::int32_t> input = intsort::benchmarks::random_values(count);
  std::printf("%-9s %22s %14s %9s\n", "path", "compare-exchanges/ns", "ceiling", "fraction");
  for (const intsort::instruction_set_path& path : intsort::instruction_set_paths()) {
    if (!chosen(path.name)) continue;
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
    for (int run = 0; run < runs; ++run) {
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
