#pragma once

// Internal to the exchange sort: what the stages of the wave and of the stretches hold
// before and beyond the passes they run, and the ordering of two values that every stage makes.
#include <cstdint>

namespace intsort::detail {

// A stage that has met no value holds the greatest: the first value to arrive becomes its
// minimum, and what goes on is the greatest value, which no later stage changes.
constexpr std::int32_t EMPTY_STAGE = INT32_MAX;
// A stage past the last pass, or a lane with no group, holds the least: every value goes through
// it unchanged.
constexpr std::int32_t IDLE_STAGE = INT32_MIN;

namespace {  // NOLINT(cert-dcl59-cpp,google-build-namespaces): each source its own copy, so that
             // no object compiled for one instruction set serves another's code

// The lesser of two values into `low` and the greater into `high`, without a branch.
[[maybe_unused]] inline void order_values(std::int32_t& low, std::int32_t& high) {
  const std::int32_t least = high < low ? high : low;
  high = high < low ? low : high;
  low = least;
}

}  // namespace
}  // namespace intsort::detail
