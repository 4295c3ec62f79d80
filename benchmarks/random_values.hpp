#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace intsort::benchmarks {

// `count` values drawn evenly from the whole 32-bit range, the same for every run.
inline std::vector<std::int32_t> random_values(std::int32_t count) {
  std::mt19937 engine(20261221);
  std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
  std::vector<std::int32_t> values(static_cast<std::size_t>(count));
  std::ranges::generate(values, [&] { return any(engine); });
  return values;
}

}  // namespace intsort::benchmarks
