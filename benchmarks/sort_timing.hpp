#pragma once

// What the thread benchmarks share: timed sorts on the sort's own instruction set or a forced one,
// medians, and their command line of counts and, after "--", a second list of numbers, with the
// option --sets.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>  // std::atoi, std::exit
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "intsort/sequences/exchange_passes.hpp"
#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/pass_runner.hpp"

namespace intsort::benchmarks {

using values_t = std::vector<std::int32_t>;

inline double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

// One sort of a copy of `input` asked to use `threads` threads, in seconds, on the kernels that
// exchange_sort would run it on (detail::sort_kernels: the measured set at the wave speed measured
// here, or a forced set). A wrong sort ends the program with status 1.
inline double sort_seconds(const values_t& input, std::int32_t threads) {
  values_t values = input;
  const auto count = static_cast<std::int32_t>(values.size());
  const auto start = std::chrono::steady_clock::now();
  detail::pass_runner(detail::sort_kernels(count), values.data(), count,
                      detail::threads_to_start(threads))
      .run(0, count);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!std::ranges::is_sorted(values)) {
    std::printf("the values were not sorted on %d threads\n", threads);
    std::exit(1);
  }
  return seconds;
}

// `sorts` one-thread sorts of copies of `input` at once, in seconds until the last ends: the most
// that as many threads can give on the machine at hand.
inline double independent_sorts_seconds(const values_t& input, std::int32_t sorts) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(sorts));
  for (std::int32_t i = 0; i < sorts; ++i)
    threads.emplace_back([&input] { sort_seconds(input, 1); });
  for (std::thread& thread : threads) thread.join();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The command line COUNT... [-- NUMBER...]: each list, or its default where it is empty.
struct count_arguments {
  std::vector<std::int32_t> counts;
  std::vector<std::int32_t> numbers;
};

inline count_arguments read_arguments(int argc, char** argv, std::vector<std::int32_t> counts,
                                      std::vector<std::int32_t> numbers) {
  std::vector<char*> given(argv + 1, argv + argc);
  std::erase_if(given, [](const char* text) { return std::strncmp(text, "--sets=", 7) == 0; });
  const std::span<char*> arguments(given);
  const auto dash = std::ranges::find_if(
      arguments, [](const char* text) { return std::strcmp(text, "--") == 0; });
  const auto counts_given = static_cast<std::size_t>(dash - arguments.begin());
  const auto numbers_or = [](std::span<char*> text, std::vector<std::int32_t> otherwise) {
    if (text.empty()) return otherwise;
    std::vector<std::int32_t> read(text.size());
    std::ranges::transform(text, read.begin(),
                           [](const char* number) { return std::atoi(number); });
    return read;
  };
  return {numbers_or(arguments.first(counts_given), std::move(counts)),
          numbers_or(counts_given < arguments.size() ? arguments.subspan(counts_given + 1)
                                                     : std::span<char*>(),
                     std::move(numbers))};
}

// An instruction set that a thread benchmark measures on: the sort's own choice, or one forced.
struct measured_set {
  std::string label;
  std::optional<instruction_set> forced;
};

// The sets that --sets=LIST in the command line names, in its order: "own" for the sort's own
// choice, a set's name for that set forced (one the processor cannot run is left out), "all" for
// the sort's own choice and then each other set that the processor runs stretches on.
// Without the option, the sort's own choice alone.
inline std::vector<measured_set> sets_to_measure(int argc, char** argv) {
  std::string_view list = "own";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with("--sets=")) list = argument.substr(7);
  }
  const auto own = [] {
    return measured_set{
        std::string(name(sort_instruction_set(MEASURED_SET_FROM))) + " (the sort's own)",
        std::nullopt};
  };
  std::vector<measured_set> sets;
  if (list == "all") {
    sets.push_back(own());
    for (const instruction_set_path& path : instruction_set_paths()) {
      if (can_run(path.set) && path.set != instruction_set::portable &&
          path.set != sort_instruction_set(MEASURED_SET_FROM))
        sets.push_back({std::string(path.name) + " (forced)", path.set});
    }
    return sets;
  }
  while (!list.empty()) {
    const std::string_view item = list.substr(0, list.find(','));
    list.remove_prefix(std::min(list.size(), item.size() + 1));
    if (item == "own") {
      sets.push_back(own());
      continue;
    }
    for (const instruction_set_path& path : instruction_set_paths()) {
      if (item == path.name && can_run(path.set))
        sets.push_back({std::string(path.name) + " (forced)", path.set});
    }
  }
  return sets;
}

}  // namespace intsort::benchmarks
