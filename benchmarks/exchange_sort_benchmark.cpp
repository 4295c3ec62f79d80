#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "benchmarks/plain_forms.hpp"
#include "benchmarks/time_sort.hpp"
#include "driver/progress_line.hpp"
#include "intsort/sequences/exchange_passes.hpp"
#include "intsort/sequences/int_array.hpp"

namespace intsort::benchmarks {
namespace {

constexpr std::int32_t COUNT = 50000;

void exchange_sort_plain_loop(benchmark::State& state) {
  time_sort(state, COUNT, plain_exchange_sort, std::ranges::less{});
}

void exchange_sort_library(benchmark::State& state) {
  time_sort(
      state, COUNT,
      [](std::int32_t* values, std::int32_t count) {
        int_array array{};
        array.data = values;
        array.count = count;
        (void)exchange_sort(array);
      },
      std::ranges::less{});
}

// As the main run sorts: with a progress line that looks at the clock as the blocks tell it how far
// they are (and would draw into nothing, after a second).
void exchange_sort_with_progress(benchmark::State& state) {
  time_sort(
      state, COUNT,
      [](std::int32_t* values, std::int32_t count) {
        detail::progress_line progress(
            {[](std::span<const char>) { return 0; }, [] { return 80; }, [] { return true; }},
            detail::progress_line::clock::now);
        int_array array{};
        array.data = values;
        array.count = count;
        (void)exchange_sort(
            array, [&progress](std::int64_t done, std::int64_t total, const sort_run& run) {
              progress.show(done, total, run);
            });
      },
      std::ranges::less{});
}

// Each instruction-set path alone, for the record.
void exchange_passes_path(benchmark::State& state, instruction_set set) {
  time_sort(
      state, COUNT,
      [set](std::int32_t* values, std::int32_t count) {
        exchange_passes(values, count, 0, count, set);
      },
      std::ranges::less{});
}

}  // namespace

BENCHMARK(exchange_sort_plain_loop)->Unit(benchmark::kMillisecond);
BENCHMARK(exchange_sort_library)->Unit(benchmark::kMillisecond);
BENCHMARK(exchange_sort_with_progress)->Unit(benchmark::kMillisecond);

// One benchmark for each instruction set the processor has.
const bool PATHS_REGISTERED = [] {
  for (const instruction_set_path& path : instruction_set_paths()) {
    if (!can_run(path.set)) continue;
    benchmark::RegisterBenchmark((std::string("exchange_passes_path/") + path.name).c_str(),
                                 exchange_passes_path, path.set)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace intsort::benchmarks
