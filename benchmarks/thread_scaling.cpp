// How much faster the exchange sort runs on T threads than on one, beside how much faster this
// machine runs T independent one-thread sorts at once than one: the second is the most that T
// threads can give here, whatever shares the processor's cores with them (on a virtual machine,
// other guests; with simultaneous multithreading, the other thread of a core). For each count
// (by default 10,000, 50,000 and 1,000,000 random values) and each thread count (by default 2, 4,
// 8 and the processors the process may use), the sorts run in turn and the medians are printed,
// beside the goal for the count. A wrong sort ends the program with status 1. Needs no benchmark
// library, so that the 32-bit Windows build measures itself too (under Wine).
//
// Usage: intsort_thread_scaling [COUNT... [-- THREADS...]]
#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>  // std::atoi, std::exit
#include <cstring>
#include <iterator>  // std::back_inserter
#include <span>
#include <thread>
#include <vector>

#include "benchmarks/processor.hpp"
#include "benchmarks/random_values.hpp"
#include "intsort/sequences/exchange_passes.hpp"
#include "intsort/sequences/sort_threads.hpp"

namespace {

using clock_type = std::chrono::steady_clock;
using values_t = std::vector<std::int32_t>;

double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

// One sort of a copy of `input` on `threads` threads, in seconds.
double sort_seconds(const values_t& input, std::int32_t threads) {
  values_t values = input;
  const auto count = static_cast<std::int32_t>(values.size());
  const auto start = clock_type::now();
  intsort::exchange_passes(values.data(), count, 0, count, intsort::sort_instruction_set(count),
                           threads);
  const double seconds = std::chrono::duration<double>(clock_type::now() - start).count();
  if (!std::ranges::is_sorted(values)) {
    std::printf("the values were not sorted on %d threads\n", threads);
    std::exit(1);
  }
  return seconds;
}

// `threads` one-thread sorts of copies of `input` at once, in seconds until the last ends.
double independent_sorts_seconds(const values_t& input, std::int32_t threads) {
  const auto start = clock_type::now();
  std::vector<std::thread> sorts;
  sorts.reserve(static_cast<std::size_t>(threads));
  for (std::int32_t i = 0; i < threads; ++i)
    sorts.emplace_back([&input] { sort_seconds(input, 1); });
  for (std::thread& sort : sorts) sort.join();
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

// The goal for T threads on `count` values, as a speed-up over one thread.
double goal(std::int32_t count, std::int32_t threads) {
  if (count >= 1000000) return 0.8 * threads;
  if (count >= 50000) return 0.6 * threads;
  // No slower than one thread, within the 3% that separate runs of the same sort here.
  return 0.97;
}

void measure(std::int32_t count, std::span<const std::int32_t> thread_counts) {
  const values_t input = intsort::benchmarks::random_values(count);
  // About a second of sorting per figure, at least three runs.
  const double one = sort_seconds(input, 1);
  const int runs = std::max(3, static_cast<int>(1.0 / one));
  std::printf("%9d values, %d runs; one thread: %.4f s\n", count, runs, one);
  for (const std::int32_t threads : thread_counts) {
    std::vector<double> speedups;
    std::vector<double> ceilings;
    for (int run = 0; run < runs; ++run) {
      const double alone = sort_seconds(input, 1);
      speedups.push_back(alone / sort_seconds(input, threads));
      ceilings.push_back(threads * alone / independent_sorts_seconds(input, threads));
    }
    const double speedup = median(speedups);
    const double ceiling = median(ceilings);
    std::printf(
        "  %3d threads: %5.2fx one thread; %d sorts at once: %5.2fx; fraction %.2f; "
        "goal %.1fx: %s\n",
        threads, speedup, threads, ceiling, speedup / ceiling, goal(count, threads),
        speedup >= goal(count, threads) ? "met" : "MISSED");
  }
}

// The numbers of `text`, or `otherwise` where it has none.
std::vector<std::int32_t> numbers_or(std::span<char*> text, std::vector<std::int32_t> otherwise) {
  if (text.empty()) return otherwise;
  std::vector<std::int32_t> numbers(text.size());
  std::ranges::transform(text, numbers.begin(),
                         [](const char* number) { return std::atoi(number); });
  return numbers;
}

}  // namespace

int main(int argc, char** argv) {
  const std::span<char*> arguments =
      std::span<char*>(argv, static_cast<std::size_t>(argc)).subspan(1);
  const auto dash = std::ranges::find_if(
      arguments, [](const char* text) { return std::strcmp(text, "--") == 0; });
  const auto counts_given = static_cast<std::size_t>(dash - arguments.begin());
  const std::int32_t usable = intsort::usable_processors();
  std::vector<std::int32_t> default_threads;
  std::ranges::copy_if(std::array{2, 4, 8}, std::back_inserter(default_threads),
                       [usable](std::int32_t threads) { return threads < usable; });
  default_threads.push_back(usable);
  const std::vector<std::int32_t> counts =
      numbers_or(arguments.first(counts_given), {10000, 50000, 1000000});
  const std::vector<std::int32_t> thread_counts = numbers_or(
      counts_given < arguments.size() ? arguments.subspan(counts_given + 1) : std::span<char*>(),
      default_threads);
  std::printf("processor: %s; %d usable processors; the sort's own path: %s (%s from %d values)\n",
              intsort::benchmarks::processor().c_str(), usable,
              intsort::name(intsort::fastest_instruction_set()),
              intsort::name(intsort::measured_instruction_set()), intsort::MEASURED_SET_FROM);
  for (const std::int32_t count : counts) measure(count, thread_counts);
  return 0;
}
