#include "sequences/exchange/scratch.hpp"

#include <cstddef>
#include <cstdint>
#include <new>  // std::align_val_t, std::nothrow

namespace intsort::detail {
namespace {

constexpr std::align_val_t SCRATCH_ALIGNMENT{SCRATCH_ALIGNMENT_BYTES};

}  // namespace

void scratch_deleter::operator()(std::int32_t* block) const {
  ::operator delete[](block, SCRATCH_ALIGNMENT);
}

scratch_buffer allocate_scratch(std::size_t values) {
  // In 32-bit code the bytes of the largest counts do not fit a size_t.
  if (values > most_scratch_values) return nullptr;
  const std::size_t bytes = values * sizeof(std::int32_t);
  return scratch_buffer(
      static_cast<std::int32_t*>(::operator new[](bytes, SCRATCH_ALIGNMENT, std::nothrow)));
}

}  // namespace intsort::detail
