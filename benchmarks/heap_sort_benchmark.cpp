/*
 * Times the library's heap_sort on a million random values against the standard library's heap
 * functions.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "benchmarks/time_sort.hpp"
#include "intsort/sequences/heap_sort.hpp"

namespace intsort::benchmarks {
namespace {

constexpr std::int32_t COUNT = 1000000;

void heap_sort_std(benchmark::State& state) {
  time_sort(
      state, COUNT,
      [](std::int32_t* values, std::int32_t count) {
        // With std::greater the smallest value is at the front of the heap, and sort_heap moves
        // each front to the back: 1, 3, 2 ends as 3, 2, 1.
        std::make_heap(values, values + count, std::greater<>{});
        std::sort_heap(values, values + count, std::greater<>{});
      },
      std::ranges::greater{});
}

void heap_sort_library(benchmark::State& state) {
  time_sort(
      state, COUNT,
      [](std::int32_t* values, std::int32_t count) { (void)heap_sort(values, count); },
      std::ranges::greater{});
}

}  // namespace

BENCHMARK(heap_sort_std)->Unit(benchmark::kMillisecond);
BENCHMARK(heap_sort_library)->Unit(benchmark::kMillisecond);

}  // namespace intsort::benchmarks
