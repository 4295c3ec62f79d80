#pragma once

// The machine's ceiling for T threads: T one-thread sorts at once, each in a process of its own,
// as T users' programs would run. The benchmark starts copies of itself for them: a copy started
// with --one-sort=COUNT,SET sorts COUNT random values once on one thread, on SET ("own" for the
// sort's own choice, or a set's name), prints the seconds its sort took by its own clock, and
// ends. Sorts in one process share its address space's page faults and allocations, and the
// slowest of them ends a measure timed until the last ends, so that T threads of one process
// read a lower ceiling than T processes do.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>  // std::atof, std::atoi, std::exit
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "benchmarks/random_values.hpp"
#include "benchmarks/sort_timing.hpp"
#include "intsort/sequences/exchange_passes.hpp"

#if defined(_WIN32)
// Without the macros min and max, which would take the place of std::min and std::max (MinGW's
// C++ headers define NOMINMAX already).
#if !defined(NOMINMAX)
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace intsort::benchmarks {

// The processor time the process has used, all its threads together, in seconds.
inline double process_cpu_seconds() {
#if defined(_WIN32)
  FILETIME created;
  FILETIME ended;
  FILETIME kernel;
  FILETIME user;
  if (GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user) == 0) return 0.0;
  const auto ticks = [](const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  // 100-nanosecond units.
  return static_cast<double>(ticks(kernel) + ticks(user)) * 1e-7;
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
#endif
}

// A copy started for one sort: makes it, prints its seconds and ends the program; nothing where
// the command line does not ask for one.
inline void run_one_sort_if_asked(int argc, char** argv) {
  constexpr std::string_view OPTION = "--one-sort=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!argument.starts_with(OPTION)) continue;
    const std::string request(argument.substr(OPTION.size()));
    const std::size_t comma = request.find(',');
    const std::string set_name = comma == std::string::npos ? "own" : request.substr(comma + 1);
    std::optional<scoped_instruction_set> forced;
    for (const instruction_set_path& path : instruction_set_paths()) {
      if (set_name == path.name && can_run(path.set)) forced.emplace(path.set);
    }
    const values_t input = random_values(std::atoi(request.c_str()));
    std::printf("%.9f\n", sort_seconds(input, 1));
    std::exit(0);
  }
}

// `sorts` one-thread sorts of `count` random values on `set_name` ("own" or a set's name) at once,
// each in a copy of `program` started for it: the mean of the seconds each took by its own clock.
// Ends the program with status 1 where a copy cannot be started or says nothing.
inline double independent_processes_seconds(const char* program, std::int32_t count,
                                            const std::string& set_name, std::int32_t sorts) {
  std::string command = "\"";
  command += program;
  command += "\" --one-sort=";
  command += std::to_string(count);
  command += ',';
  command += set_name;
  std::vector<std::FILE*> copies;
  for (std::int32_t i = 0; i < sorts; ++i) {
#if defined(_WIN32)
    std::FILE* copy = _popen(command.c_str(), "r");
#else
    std::FILE* copy = popen(command.c_str(), "r");
#endif
    if (copy == nullptr) {
      std::printf("cannot start %s\n", command.c_str());
      std::exit(1);
    }
    copies.push_back(copy);
  }
  double sum = 0.0;
  bool all_said = true;
  for (std::FILE* copy : copies) {
    std::array<char, 64> line{};
    all_said = std::fgets(line.data(), static_cast<int>(line.size()), copy) != nullptr && all_said;
    sum += std::atof(line.data());
#if defined(_WIN32)
    all_said = _pclose(copy) == 0 && all_said;
#else
    all_said = pclose(copy) == 0 && all_said;
#endif
  }
  if (!all_said) {
    std::printf("a copy started for one sort failed: %s\n", command.c_str());
    std::exit(1);
  }
  return sum / sorts;
}

}  // namespace intsort::benchmarks
