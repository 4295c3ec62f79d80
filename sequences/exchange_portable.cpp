#include "sequences/exchange_paths.hpp"
#include "sequences/exchange_shapes.hpp"
#include "sequences/exchange_wave.hpp"

namespace intsort::detail {
namespace {

// One lane: the wave becomes a bank of running minima that each value passes in turn, and the
// compiler turns the ordering into conditional moves.
struct scalar_lanes {
  using vector = std::int32_t;
  static constexpr std::size_t WIDTH = 1;

  static vector load(const std::int32_t* from) { return *from; }
  static void store(std::int32_t* to, vector lanes) { *to = lanes; }
  static vector broadcast(std::int32_t value) { return value; }
  static vector load_first(const std::int32_t* from) { return *from; }
  static std::int32_t first(vector lanes) { return lanes; }
  static void order(vector& low, vector& high) {
    const vector least = high < low ? high : low;
    high = high < low ? low : high;
    low = least;
  }
  static vector shift_in(vector from, vector /*into*/) { return from; }
};

}  // namespace

void exchange_passes_portable(std::int32_t* values, std::int32_t count, std::int32_t first,
                              std::int32_t last) {
  exchange_wave<scalar_lanes, PORTABLE_SHAPE>::run(values, count, first, last);
}

}  // namespace intsort::detail
