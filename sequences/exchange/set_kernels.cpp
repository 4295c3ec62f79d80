// The exchange sort's kernels for one instruction set. The build compiles this source once for
// each row of INTSORT_INSTRUCTION_SETS, with the row's compiler flag, INTSORT_SET defined as the
// row's name and INTSORT_LANES as its lane operations' header; the dispatcher calls a set's kernels
// only on processors that have the set. Everything but the four entries has internal linkage, so
// no function compiled for this set can stand in for another object's (test path_objects).
#include <cstddef>
#include <cstdint>

#include "sequences/exchange/geometry.hpp"
#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/set_entry.hpp"
#include "sequences/exchange/stretch_piece.hpp"
#include "sequences/exchange/wave.hpp"
#include INTSORT_LANES

namespace intsort::detail {
namespace {

static_assert(has_shape(instruction_set::INTSORT_SET, THIS_ARCHITECTURE),
              "the build compiles only the sets that this architecture's code runs");
constexpr code_shape SHAPE = shape_of(instruction_set::INTSORT_SET, THIS_ARCHITECTURE);
static_assert(lanes::WIDTH == width_of(instruction_set::INTSORT_SET),
              "the lanes of the list's row and of the set's code");

}  // namespace

void INTSORT_SET_ENTRY(exchange_wave_, INTSORT_SET)(std::int32_t* values, std::int32_t count,
                                                    std::int32_t first, std::int32_t last) {
  exchange_wave<lanes, SHAPE.wave>::run(values, count, first, last);
}

void INTSORT_SET_ENTRY(exchange_wave_piece_, INTSORT_SET)(std::int32_t* values, std::int32_t count,
                                                          std::int32_t* stages) {
  exchange_wave<lanes, SHAPE.wave>::run_piece(values, count, stages);
}

void INTSORT_SET_ENTRY(exchange_stretch_piece_,
                       INTSORT_SET)(std::int32_t* values, std::int32_t count, std::int32_t* stages,
                                    std::int32_t groups) {
  if constexpr (SHAPE.levels > 0) {
    exchange_stretches<lanes, SHAPE.levels>::run_piece(values, count, stages, groups);
  }
}

void INTSORT_SET_ENTRY(exchange_stretch_pair_, INTSORT_SET)(const stretch_run* pieces,
                                                            std::int32_t groups) {
  if constexpr (SHAPE.levels > 0) {
    exchange_stretches<lanes, SHAPE.levels>::template run_pieces<2>(pieces, groups);
  }
}

}  // namespace intsort::detail
