// Runs every benchmark with its repetitions interleaved at random, so that a drift of the
// machine's speed falls on both sides of each comparison, then prints each speed goal's ratio
// from the medians. Missing a goal is reported, not failed; a benchmark that found a wrong result
// (SkipWithError) fails the run, so that a fast wrong answer never passes for a speed-up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <iterator>  // std::back_inserter
#include <map>
#include <string>
#include <vector>

#include "benchmarks/random_values.hpp"
#include "intsort/sequences/exchange_passes.hpp"

namespace {

struct goal {
  const char* work;
  const char* baseline;  // the benchmark measured against
  const char* library;   // the benchmark of the project's code
  double least_ratio;    // baseline time / library time
};

const std::array GOALS = {
    goal{"exchange_sort, 50,000 random values, against the plain loop at -O2",
         "exchange_sort_plain_loop", "exchange_sort_library", 30},
    goal{"exchange_sort with a progress line, 50,000 random values, against one call",
         "exchange_sort_library", "exchange_sort_with_progress", 0.995},
    goal{"heap_sort, 1,000,000 random values, against std::make_heap + std::sort_heap",
         "heap_sort_std", "heap_sort_library", 1},
    goal{"reading and writing 10,000,000 values, against scanf/printf, per value",
         "console_scanf_printf", "console_library", 5},
};

// The console's report, and the median real time of each benchmark on the side.
class median_collector : public benchmark::ConsoleReporter {
 public:
  // Plain text: the report usually lands in a log.
  median_collector() : ConsoleReporter(OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) {
        std::printf("%s failed: %s\n", run.run_name.str().c_str(), run.error_message.c_str());
        failed_ = true;
      }
      if (!run.error_occurred && run.run_type == Run::RT_Aggregate &&
          run.aggregate_name == "median") {
        medians_[run.run_name.str()] = run.GetAdjustedRealTime();
      }
    }
  }

  [[nodiscard]] bool failed() const { return failed_; }

  void print_goals() const {
    std::printf("\nSpeed goals (ratio of the median times, higher is faster):\n");
    for (const goal& g : GOALS) {
      const auto baseline = medians_.find(g.baseline);
      const auto library = medians_.find(g.library);
      if (baseline == medians_.end() || library == medians_.end()) {
        std::printf("  %s: not measured\n", g.work);
        continue;
      }
      const double ratio = baseline->second / library->second;
      std::printf("  %s: %.3fx (goal: at least %gx, %s)\n", g.work, ratio, g.least_ratio,
                  ratio >= g.least_ratio ? "met" : "MISSED");
    }
    std::printf("  exchange_sort ran on: %s (%s from %d values on)\n",
                intsort::name(intsort::widest_instruction_set()),
                intsort::name(intsort::measured_instruction_set()), intsort::MEASURED_SET_FROM);
  }

 private:
  std::map<std::string, double> medians_;
  bool failed_ = false;
};

// Runs the processor flat out for a second first: a core that was idle is clocked down, and
// would otherwise slow the first repetitions.
void warm_up() {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::int32_t> values = intsort::benchmarks::random_values(5000);
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
    intsort::exchange_passes(values.data(), 5000, 0, 5000, intsort::widest_instruction_set());
    benchmark::DoNotOptimize(values.data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Defaults that the command line may override, since later flags win.
  std::vector<char*> arguments = {argv[0]};
  std::array<std::string, 4> defaults = {"--benchmark_enable_random_interleaving=true",
                                         "--benchmark_repetitions=7", "--benchmark_min_time=0.2",
                                         "--benchmark_report_aggregates_only=true"};
  std::ranges::transform(defaults, std::back_inserter(arguments),
                         [](std::string& flag) { return flag.data(); });
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;

  warm_up();
  median_collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_goals();
  benchmark::Shutdown();
  return reporter.failed() ? 1 : 0;
}
