// The sort on threads when other work keeps some of the processors busy. For each K (by default 2
// and 8, where the process may use as many) the program keeps to K of its processors, busy loops
// run on half of them, and the sort asked for 2K threads (of which it starts K) is timed against
// the sort on one thread under the same load, runs in turn, by count (by default 100,000 and
// 200,000 random values). Beside each figure, the machine's own ceiling: K one-thread sorts at
// once, each in a process of its own (process_ceiling.hpp), against one alone, with no busy loop,
// and the same K sorts as threads of one process. A wrong sort ends the program with status 1.
// Linux only: it sets the processors of its threads.
//
// Usage: intsort_thread_contention [COUNT... [-- K...]]
#include <cstdio>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/process_ceiling.hpp"
#include "benchmarks/processor.hpp"
#include "benchmarks/random_values.hpp"
#include "benchmarks/sort_timing.hpp"
#include "intsort/sequences/exchange_passes.hpp"
#include "intsort/sequences/sort_threads.hpp"

namespace {

using intsort::benchmarks::independent_processes_seconds;
using intsort::benchmarks::independent_sorts_seconds;
using intsort::benchmarks::median;
using intsort::benchmarks::sort_seconds;
using intsort::benchmarks::values_t;

// The first `count` processors of `all`.
cpu_set_t first_processors(const cpu_set_t& all, int count) {
  cpu_set_t some;
  CPU_ZERO(&some);
  for (std::size_t cpu = 0; cpu < std::size_t{CPU_SETSIZE} && count > 0; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &some);
      --count;
    }
  }
  return some;
}

// Busy loops, one on each processor of `processors`, for as long as the object lives.
class busy_loops {
 public:
  explicit busy_loops(const cpu_set_t& processors) {
    for (std::size_t cpu = 0; cpu < std::size_t{CPU_SETSIZE}; ++cpu) {
      if (!CPU_ISSET(cpu, &processors)) continue;
      loops_.emplace_back([this, cpu] {
        cpu_set_t own;
        CPU_ZERO(&own);
        CPU_SET(cpu, &own);
        pthread_setaffinity_np(pthread_self(), sizeof own, &own);
        while (!stop_.load(std::memory_order_relaxed)) {
        }
      });
    }
  }
  ~busy_loops() {
    stop_ = true;
    for (std::thread& loop : loops_) loop.join();
  }
  busy_loops(const busy_loops&) = delete;
  busy_loops& operator=(const busy_loops&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> loops_;
};

void measure(const char* program, const std::string& set_name, const cpu_set_t& all, int processors,
             std::span<const std::int32_t> counts) {
  const cpu_set_t mine = first_processors(all, processors);
  sched_setaffinity(0, sizeof mine, &mine);
  const int busy = processors / 2;
  std::printf("%d processors, busy loops on %d; the sort asked for %d threads\n", processors, busy,
              2 * processors);
  for (const std::int32_t count : counts) {
    const values_t input = intsort::benchmarks::random_values(count);
    const double alone = sort_seconds(input, 1);
    const int runs = std::max(3, static_cast<int>(2.0 / alone));
    std::vector<double> ceilings;
    std::vector<double> in_process;
    ceilings.reserve(static_cast<std::size_t>(runs));
    in_process.reserve(static_cast<std::size_t>(runs));
    for (int run = 0; run < runs; ++run) {
      const double one = sort_seconds(input, 1);
      ceilings.push_back(processors * one /
                         independent_processes_seconds(program, count, set_name, processors));
      in_process.push_back(processors * one / independent_sorts_seconds(input, processors));
    }
    std::vector<double> speedups;
    speedups.reserve(static_cast<std::size_t>(runs));
    double one_thread = 0.0;
    {
      const busy_loops loops(first_processors(mine, busy));
      std::vector<double> ones;
      ones.reserve(static_cast<std::size_t>(runs));
      for (int run = 0; run < runs; ++run) {
        ones.push_back(sort_seconds(input, 1));
        speedups.push_back(ones.back() / sort_seconds(input, 2 * processors));
      }
      one_thread = median(ones);
    }
    const double speedup = median(speedups);
    // Where a quarter of the processors' time goes to the busy loops, at least 0.6 of what is
    // left; never slower than one thread, and on two processors no more than 1.2 times its time.
    const double goal =
        processors >= 4 ? std::max(1.0, 0.6 * (processors - processors / 4.0)) : 1.0 / 1.2;
    std::printf(
        "  %9d values, %d runs: one thread %.3f s under load; threads %5.2fx one thread "
        "(goal %.2fx: %s); quiet ceiling, %d processes at once: %5.2fx, %d sorts in one "
        "process: %5.2fx\n",
        count, runs, one_thread, speedup, goal, speedup >= goal ? "met" : "MISSED", processors,
        median(ceilings), processors, median(in_process));
  }
  sched_setaffinity(0, sizeof all, &all);
}

}  // namespace

int main(int argc, char** argv) {
  intsort::benchmarks::run_one_sort_if_asked(argc, argv);
  cpu_set_t all;
  if (sched_getaffinity(0, sizeof all, &all) != 0) return 1;
  const int usable = CPU_COUNT(&all);
  intsort::benchmarks::count_arguments arguments =
      intsort::benchmarks::read_arguments(argc, argv, {100000, 200000}, {2, 8});
  std::vector<std::int32_t>& processors = arguments.numbers;
  std::erase_if(processors, [usable](std::int32_t k) { return k < 2 || k > usable; });
  std::printf("processor: %s; %d usable processors\n", intsort::benchmarks::processor().c_str(),
              usable);
  for (const intsort::benchmarks::measured_set& set :
       intsort::benchmarks::sets_to_measure(argc, argv)) {
    std::optional<intsort::scoped_instruction_set> forced;
    if (set.forced) forced.emplace(*set.forced);
    std::printf("on %s:\n", set.label.c_str());
    const std::string set_name = set.forced ? intsort::name(*set.forced) : "own";
    for (const std::int32_t k : processors) measure(argv[0], set_name, all, k, arguments.counts);
  }
  return 0;
}
#else
int main() {
  std::printf("intsort_thread_contention: Linux only\n");
  return 0;
}
#endif
