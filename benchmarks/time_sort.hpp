#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "benchmarks/random_values.hpp"

namespace intsort::benchmarks {

// Times `sort(values, count)` on fresh copies of the same `count` random values, copied outside
// the timing, and reports an error unless the last result is in `order`.
template <class Sort, class Order>
void time_sort(benchmark::State& state, std::int32_t count, Sort sort, Order order) {
  const std::vector<std::int32_t> input = random_values(count);
  std::vector<std::int32_t> values;
  for (auto _ : state) {
    state.PauseTiming();
    values = input;
    state.ResumeTiming();
    sort(values.data(), count);
    benchmark::DoNotOptimize(values.data());
  }
  if (!std::ranges::is_sorted(values, order)) state.SkipWithError("the values were not sorted");
}

}  // namespace intsort::benchmarks
