// How much faster the exchange sort runs on T threads than on one, and in how much more processor
// time, beside how much faster this machine runs T one-thread sorts at once, each in a process of
// its own (process_ceiling.hpp), than one: the second is the most that T threads can give here,
// whatever shares the processor's cores with them (on a virtual machine, other guests; with
// simultaneous multithreading, the other thread of a core). The same T sorts as threads of one
// process are printed too, a lower figure (process_ceiling.hpp says why). For each count
// (by default 10,000, 50,000 and 1,000,000 random values) and each thread count (by default 2, 4,
// 8 and the processors the process may use), the sorts run in turn and the medians are printed,
// beside the goal for the count, on the sort's own instruction set or on those that --sets names
// (sort_timing.hpp: --sets=all adds every other set the processor runs stretches on,
// forced). A wrong sort ends the program with status 1. Needs no benchmark library, so that the
// 32-bit Windows build measures itself too (under Wine).
//
// Usage: intsort_thread_scaling [--sets=LIST] [COUNT... [-- THREADS...]]
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>   // std::exit
#include <iterator>  // std::back_inserter
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "benchmarks/process_ceiling.hpp"
#include "benchmarks/processor.hpp"
#include "benchmarks/random_values.hpp"
#include "benchmarks/sort_timing.hpp"
#include "intsort/sequences/exchange_passes.hpp"
#include "intsort/sequences/sort_threads.hpp"
#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/pass_runner.hpp"

namespace {

using intsort::benchmarks::independent_processes_seconds;
using intsort::benchmarks::independent_sorts_seconds;
using intsort::benchmarks::median;
using intsort::benchmarks::process_cpu_seconds;
using intsort::benchmarks::sort_seconds;
using intsort::benchmarks::values_t;

// The goal for T threads on `count` values, as a speed-up over one thread, given the machine's
// ceiling: 0.9 of it at 1,000,000 values, 0.7 at 200,000, 1.5x one thread at 50,000.
double goal(std::int32_t count, double ceiling) {
  if (count >= 1000000) return 0.9 * ceiling;
  if (count >= 200000) return 0.7 * ceiling;
  if (count >= 50000) return 1.5;
  // No slower than one thread, within the 3% that separate runs of the same sort here.
  return 0.97;
}

// A sort on `threads` threads: its seconds, and the processor time of it and of one thread's
// sort of the same values beside it, whose ratio tells what the team wastes whatever else the
// machine does. Summed over the runs before they are divided: a system may count processor time
// in ticks longer than a short sort (Windows' are 15.6 ms).
struct team_sort {
  double seconds;
  double processor_seconds;
  double alone_processor_seconds;
};

team_sort time_team(const values_t& input, std::int32_t threads) {
  const double before_alone = process_cpu_seconds();
  (void)sort_seconds(input, 1);
  const double alone = process_cpu_seconds() - before_alone;
  const double before = process_cpu_seconds();
  const double seconds = sort_seconds(input, threads);
  return {seconds, process_cpu_seconds() - before, alone};
}

// Where a team's time goes in one sort on `threads` threads: its members' share of their time in
// the shared grids running pieces, asleep, and looking or spinning between, their processor time
// against that time, and the pieces run twice.
void print_tally(const values_t& input, std::int32_t threads) {
  values_t values = input;
  const auto count = static_cast<std::int32_t>(values.size());
  intsort::detail::pass_runner runner(intsort::detail::sort_kernels(count), values.data(), count,
                                      intsort::detail::threads_to_start(threads));
  runner.run(0, count);
  if (!std::ranges::is_sorted(values)) {
    std::printf("the values were not sorted on %d threads\n", threads);
    std::exit(1);
  }
  const intsort::detail::team_tally& tally = runner.tally();
  if (tally.grids == 0 || tally.member_seconds <= 0.0) return;
  const double all = tally.member_seconds;
  std::printf(
      "      in %lld shared grids, the members' time: %.0f%% running pieces, %.0f%% asleep, "
      "%.0f%% looking; processor time %.2f of it; %lld pieces, %lld run twice and dropped\n",
      static_cast<long long>(tally.grids), 100.0 * tally.busy_seconds / all,
      100.0 * tally.sleeping_seconds / all,
      100.0 * (all - tally.busy_seconds - tally.sleeping_seconds) / all, tally.cpu_seconds / all,
      static_cast<long long>(tally.pieces), static_cast<long long>(tally.dropped));
}

void measure(const char* program, const std::string& set_name, std::int32_t count,
             std::span<const std::int32_t> thread_counts) {
  const values_t input = intsort::benchmarks::random_values(count);
  // About a second of sorting per figure, at least three runs.
  const double one = sort_seconds(input, 1);
  const int runs = std::max(3, static_cast<int>(1.0 / one));
  std::printf("%9d values, %d runs; one thread: %.4f s\n", count, runs, one);
  for (const std::int32_t threads : thread_counts) {
    std::vector<double> speedups;
    double processor_seconds = 0.0;
    double alone_processor_seconds = 0.0;
    std::vector<double> ceilings;
    std::vector<double> in_process;
    for (int run = 0; run < runs; ++run) {
      const double alone = sort_seconds(input, 1);
      const team_sort team = time_team(input, threads);
      speedups.push_back(alone / team.seconds);
      processor_seconds += team.processor_seconds;
      alone_processor_seconds += team.alone_processor_seconds;
      ceilings.push_back(threads * alone /
                         independent_processes_seconds(program, count, set_name, threads));
      in_process.push_back(threads * alone / independent_sorts_seconds(input, threads));
    }
    const double speedup = median(speedups);
    const double ceiling = median(ceilings);
    // Where the system told no processor time of the sorts alone, not a ratio at all.
    std::array<char, 16> processor_time{};
    if (alone_processor_seconds > 0.0) {
      std::snprintf(processor_time.data(), processor_time.size(), "%4.2fx",
                    processor_seconds / alone_processor_seconds);
    } else {
      std::snprintf(processor_time.data(), processor_time.size(), "  n/a");
    }
    std::printf(
        "  %3d threads: %5.2fx one thread, %s its processor time; %d processes at once: "
        "%5.2fx; fraction %.2f; goal %.1fx: %s; %d sorts in one process: %5.2fx\n",
        threads, speedup, processor_time.data(), threads, ceiling, speedup / ceiling,
        goal(count, ceiling), speedup >= goal(count, ceiling) ? "met" : "MISSED", threads,
        median(in_process));
    print_tally(input, threads);
  }
}

}  // namespace

int main(int argc, char** argv) {
  intsort::benchmarks::run_one_sort_if_asked(argc, argv);
  const std::int32_t usable = intsort::usable_processors();
  std::vector<std::int32_t> default_threads;
  std::ranges::copy_if(std::array{2, 4, 8}, std::back_inserter(default_threads),
                       [usable](std::int32_t threads) { return threads < usable; });
  default_threads.push_back(usable);
  const intsort::benchmarks::count_arguments arguments = intsort::benchmarks::read_arguments(
      argc, argv, {10000, 50000, 200000, 1000000}, default_threads);
  std::printf("processor: %s; %d usable processors; the sort's own path: %s (%s from %d values)\n",
              intsort::benchmarks::processor().c_str(), usable,
              intsort::name(intsort::widest_instruction_set()),
              intsort::name(intsort::measured_instruction_set()), intsort::MEASURED_SET_FROM);
  for (const intsort::benchmarks::measured_set& set :
       intsort::benchmarks::sets_to_measure(argc, argv)) {
    std::optional<intsort::scoped_instruction_set> forced;
    if (set.forced) forced.emplace(*set.forced);
    std::printf("on %s:\n", set.label.c_str());
    const std::string set_name = set.forced ? intsort::name(*set.forced) : "own";
    for (const std::int32_t count : arguments.counts)
      measure(argv[0], set_name, count, arguments.numbers);
  }
  return 0;
}
