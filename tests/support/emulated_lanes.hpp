#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace intsort::testing {

// The lane operations that exchange_wave needs, on arrays of `Width` lanes: any wave shape
// of any vector path runs with them on every processor, in plain C++.
template <std::size_t Width>
struct emulated_lanes {
  struct vector {
    std::array<std::int32_t, Width> lane;
  };
  static constexpr std::size_t WIDTH = Width;

  static vector load(const std::int32_t* from) {
    vector lanes{};
    std::copy_n(from, Width, lanes.lane.begin());
    return lanes;
  }
  static void store(std::int32_t* to, const vector& lanes) { std::ranges::copy(lanes.lane, to); }
  static vector broadcast(std::int32_t value) {
    vector lanes{};
    lanes.lane.fill(value);
    return lanes;
  }
  // The other lanes take the least value, which would show in the result if the wave used them.
  static vector load_first(const std::int32_t* from) {
    vector lanes = broadcast(std::numeric_limits<std::int32_t>::min());
    lanes.lane[0] = *from;
    return lanes;
  }
  static std::int32_t first(const vector& lanes) { return lanes.lane[0]; }
  static void order(vector& low, vector& high) {
    for (std::size_t i = 0; i < Width; ++i) {
      const std::int32_t least = std::min(low.lane[i], high.lane[i]);
      high.lane[i] = std::max(low.lane[i], high.lane[i]);
      low.lane[i] = least;
    }
  }
  static vector shift_in(const vector& from, const vector& into) {
    vector lanes{};
    std::copy(into.lane.begin() + 1, into.lane.end(), lanes.lane.begin());
    lanes.lane[Width - 1] = from.lane[0];
    return lanes;
  }
};

}  // namespace intsort::testing
