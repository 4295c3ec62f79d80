#pragma once

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

// Inputs that every sort of the project is checked on, each against std::ranges::sort.
namespace intsort::testing {

struct ordering_case {
  std::string name;
  std::vector<std::int32_t> values;
};

inline std::vector<ordering_case> ordering_cases() {
  constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
  return {
      {"empty", {}},
      {"one", {7}},
      {"two in order", {1, 2}},
      {"two reversed", {2, 1}},
      {"three", {5, 1, 4}},
      {"sorted", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"reversed", {9, 8, 7, 6, 5, 4, 3, 2, 1}},
      {"all equal", {3, 3, 3, 3}},
      {"duplicates", {2, 2, 1, 1}},
      {"signed order", {-1, 0, min, max}},
      {"extremes", {max, min, 0, -1, 1, max, min}},
      {"mixed", {9, -2, 9, 0, 3, -7, 3, 3}},
  };
}

// Seeded random arrays of every length up to `max_length`, drawn from a small range (to make
// ties) and from the full 32-bit range.
inline std::vector<ordering_case> random_cases(std::size_t max_length, std::uint32_t seed) {
  std::mt19937 engine(seed);
  std::uniform_int_distribution<std::int32_t> narrow(-5, 5);
  std::uniform_int_distribution<std::int32_t> wide(std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max());
  std::vector<ordering_case> cases;
  for (std::size_t length = 0; length <= max_length; ++length) {
    ordering_case narrow_case{"narrow " + std::to_string(length), {}};
    ordering_case wide_case{"wide " + std::to_string(length), {}};
    for (std::size_t i = 0; i < length; ++i) {
      narrow_case.values.push_back(narrow(engine));
      wide_case.values.push_back(wide(engine));
    }
    cases.push_back(std::move(narrow_case));
    cases.push_back(std::move(wide_case));
  }
  return cases;
}

}  // namespace intsort::testing
