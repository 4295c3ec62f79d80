#pragma once

// Internal to the exchange sort: each instruction set's kernels. The wave and block entries are
// defined in set_kernels.cpp, which the build compiles once for every row of
// INTSORT_INSTRUCTION_SETS with the row's compiler flag; split and join are templates of
// stretch_layout.hpp; the table of every set's kernels is the dispatcher's (dispatch.cpp).
#include <cstddef>
#include <cstdint>

#include "intsort/sequences/exchange_passes.hpp"
#include "intsort/sequences/instruction_sets.hpp"

namespace intsort::detail {

// Runs passes [first, last) over values[0, count) with the wave (wave.hpp).
using wave_kernel = void (*)(std::int32_t* values, std::int32_t count, std::int32_t first,
                             std::int32_t last);
// Runs values[0, count) through one go of the wave, its stages' minima in `stages`, in stage
// order, before and after (exchange_wave::run_piece).
using wave_piece_kernel = void (*)(std::int32_t* values, std::int32_t count, std::int32_t* stages);
// Runs values[0, count), held as stretches (stretch_layout.hpp), through `groups` groups of a
// go of stretches, their minima in `stages`, in pass order, before and after
// (exchange_stretches::run_piece).
using stretch_piece_kernel = void (*)(std::int32_t* values, std::int32_t count,
                                      std::int32_t* stages, std::int32_t groups);

// One piece of stretches that a pair kernel runs: values[0, count), held as stretches, and its
// go's stages, as a stretch_piece_kernel takes them.
struct stretch_run {
  std::int32_t* values;
  std::int32_t count;
  std::int32_t* stages;
};
// Runs two pieces of stretches, as a stretch_piece_kernel runs each, through `groups` groups of
// their gos, side by side (exchange_stretches::run_pieces). The pieces' ranges and stages must not
// overlap.
using stretch_pair_kernel = void (*)(const stretch_run* pieces, std::int32_t groups);
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define INTSORT_DECLARE_KERNELS(name, ...)                                                         \
  void exchange_wave_##name(std::int32_t* values, std::int32_t count, std::int32_t first,          \
                            std::int32_t last);                                                    \
  void exchange_wave_piece_##name(std::int32_t* values, std::int32_t count, std::int32_t* stages); \
  void exchange_stretch_piece_##name(std::int32_t* values, std::int32_t count,                     \
                                     std::int32_t* stages, std::int32_t groups);                   \
  void exchange_stretch_pair_##name(const stretch_run* pieces, std::int32_t groups);
INTSORT_INSTRUCTION_SETS(INTSORT_DECLARE_KERNELS)
#undef INTSORT_DECLARE_KERNELS

// Lays values[0, count) out as stretches into `into` (stretch_layout.hpp).
using split_kernel = void (*)(const std::int32_t* values, std::int32_t count, std::int32_t* into);
// Lays them back out of stretches, but for the first `skip` places.
using join_kernel = void (*)(const std::int32_t* from, std::int32_t count, std::int32_t skip,
                             std::int32_t* values);

// A set's kernels and what the plan of its blocks needs of its shape.
struct path_kernels {
  wave_kernel wave = nullptr;
  wave_piece_kernel wave_piece = nullptr;
  stretch_piece_kernel stretch_piece = nullptr;  // null where the set has no stretches
  // Null where the set's code gains nothing from running two pieces at once.
  stretch_pair_kernel stretch_pair = nullptr;
  split_kernel split = nullptr;
  join_kernel join = nullptr;
  std::int32_t width = 1;
  std::int32_t levels = 0;         // of a group of stretches
  std::int32_t fewest_values = 0;  // left for stretches on one thread
  std::int32_t wave_passes = 1;    // of one go of the wave
  std::int32_t wave_lanes = 1;     // that a value falls through in the wave: its chains' lanes
  // The fewest values of a range that threads share, of the wave and of stretches
  // (piece_grid.hpp).
  std::int32_t fewest_wave_range = 1;
  std::int32_t fewest_stretch_range = 1;
  double wave_speed = 1.0;                     // against the stretches' (code_shape)
  std::int32_t fewest_values_for_threads = 0;  // left for a sort to start its threads
};

// Runs pieces[0] and pieces[1] through `groups` groups each as one thread running a grid of
// stretches alone runs them: side by side where the set pairs its pieces, else one after the
// other. Requires kernels with stretches.
inline void run_two_pieces(const path_kernels& kernels, const stretch_run* pieces,
                           std::int32_t groups) {
  if (kernels.stretch_pair != nullptr) {
    kernels.stretch_pair(pieces, groups);
    return;
  }
  for (int piece = 0; piece < 2; ++piece) {
    const stretch_run& run =
        pieces[piece];  // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    kernels.stretch_piece(run.values, run.count, run.stages, groups);
  }
}

// The kernels of `set`: null wave and block entries where this build holds none of the set's code.
[[nodiscard]] const path_kernels& kernels_of(instruction_set set);

// The kernels that exchange_sort runs `count` values on, those of the set it runs them on
// (sort_instruction_set: a forced set, or below MEASURED_SET_FROM the widest, from there on the
// measured one): below MEASURED_SET_FROM as kernels_of gives them, from there on with the set's
// wave speed measured on this processor (measured_kernels_of, shape_choice.hpp).
[[nodiscard]] const path_kernels& sort_kernels(std::int32_t count);

// Whether the library's sources were compiled with optimisation, as their build type's flags
// say: a release build without them runs its paths many times slower and stays correct, so only
// a check of this kind can tell.
[[nodiscard]] bool compiled_with_optimisation();

}  // namespace intsort::detail
