#pragma once

// Lane operations of the portable set: one lane, so the wave becomes a bank of running minima that
// each value passes in turn, and the compiler turns the ordering into conditional moves. Included
// by the one source compiled for the set (set_kernels.cpp), whose own they are.
#include <cstddef>
#include <cstdint>

#include "sequences/exchange/stages.hpp"

namespace intsort::detail {
namespace {  // NOLINT(cert-dcl59-cpp,google-build-namespaces): each set's source has its own

struct lanes {
  using vector = std::int32_t;
  static constexpr std::size_t WIDTH = 1;

  static vector load(const std::int32_t* from) { return *from; }
  static void store(std::int32_t* to, vector lanes) { *to = lanes; }
  static vector broadcast(std::int32_t value) { return value; }
  static vector load_first(const std::int32_t* from) { return *from; }
  static std::int32_t first(vector lanes) { return lanes; }
  static void order(vector& low, vector& high) { order_values(low, high); }
  static vector shift_in(vector from, vector /*into*/) { return from; }
};

}  // namespace
}  // namespace intsort::detail
