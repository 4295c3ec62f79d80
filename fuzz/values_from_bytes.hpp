#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>  // std::memcpy
#include <vector>

namespace intsort::fuzzing {

// One 32-bit value for every four bytes of a fuzz input (in the machine's byte order); a shorter
// tail is dropped. The vector holds exactly that many values, so that AddressSanitizer sees any
// access past the last one.
inline std::vector<std::int32_t> values_from_bytes(const std::uint8_t* data, std::size_t size) {
  std::vector<std::int32_t> values(size / sizeof(std::int32_t));
  if (!values.empty()) std::memcpy(values.data(), data, values.size() * sizeof(std::int32_t));
  return values;
}

}  // namespace intsort::fuzzing
