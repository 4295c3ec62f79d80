// What a short measurement leaves to the processor of a set's shape: the wave's speed against the
// stretches', the fewest values for stretches that follows from it, and the kernels the sort then
// runs on. Whatever the measurement finds, the sort leaves what the plain loop leaves.
#include "sequences/exchange/shape_choice.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "intsort/sequences/exchange_passes.hpp"
#include "sequences/exchange/block_plan.hpp"
#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/pass_runner.hpp"
#include "tests/support/plain_exchange.hpp"

namespace intsort {
namespace {

// Every set here with stretches: a wave speed measured, and kernels at a speed with the fewest
// values for stretches that it gives; a set without stretches keeps its own.
TEST(ShapeChoice, KernelsAtAWaveSpeedRunStretchesFromWhereTheyPay) {
  for (const instruction_set_path& path : instruction_set_paths()) {
    if (!can_run(path.set)) continue;
    const detail::path_kernels& kernels = detail::kernels_of(path.set);
    const detail::path_kernels tuned = detail::kernels_at_speed(kernels, 0.6);
    if (kernels.stretch_piece == nullptr) {
      EXPECT_EQ(tuned.wave_speed, kernels.wave_speed) << path.name;
      EXPECT_EQ(tuned.fewest_values, kernels.fewest_values) << path.name;
      continue;
    }
    const double measured = detail::wave_speed_here(path.set);
    EXPECT_GT(measured, 0.0) << path.name;
    EXPECT_EQ(tuned.wave_speed, 0.6) << path.name;
    EXPECT_EQ(tuned.fewest_values, detail::fewest_values_beating(kernels, 0.6)) << path.name;
    EXPECT_EQ(tuned.stretch_piece, kernels.stretch_piece) << path.name;
  }
}

// The sort takes the kernels of its set as they are below MEASURED_SET_FROM (the widest set's,
// or a forced set's), and from there on at the speed measured here for its set (the measured
// set's, or a forced set's).
TEST(ShapeChoice, TheSortRunsItsSetAtItsMeasuredSpeed) {
  EXPECT_EQ(&detail::sort_kernels(MEASURED_SET_FROM - 1),
            &detail::kernels_of(widest_instruction_set()));
  const detail::path_kernels& measured = detail::sort_kernels(MEASURED_SET_FROM);
  EXPECT_EQ(&measured, &detail::measured_kernels_of(measured_instruction_set()));
  for (const instruction_set_path& path : instruction_set_paths()) {
    if (!can_run(path.set)) continue;
    const detail::path_kernels& own = detail::kernels_of(path.set);
    const detail::path_kernels& at_speed = detail::measured_kernels_of(path.set);
    EXPECT_EQ(&at_speed, &detail::measured_kernels_of(path.set)) << path.name << ", made once";
    EXPECT_EQ(at_speed.stretch_piece, own.stretch_piece) << path.name;
    if (own.stretch_piece == nullptr) {
      EXPECT_EQ(at_speed.fewest_values, own.fewest_values) << path.name;
    } else {
      EXPECT_EQ(at_speed.fewest_values, detail::fewest_values_beating(own, at_speed.wave_speed))
          << path.name;
    }
    const scoped_instruction_set forced(path.set);
    EXPECT_EQ(&detail::sort_kernels(MEASURED_SET_FROM - 1), &own) << path.name;
    EXPECT_EQ(&detail::sort_kernels(MEASURED_SET_FROM), &at_speed) << path.name;
  }
}

// Waves slow and fast against the stretches, and counts either side of where each makes the
// stretches start: the sort leaves what the plain loop leaves.
TEST(ShapeChoice, AnyWaveSpeedSortsAsThePlainLoopDoes) {
  std::mt19937 engine(20270101);
  std::uniform_int_distribution<std::int32_t> wide(INT32_MIN, INT32_MAX);
  for (const instruction_set_path& path : instruction_set_paths()) {
    const detail::path_kernels& kernels = detail::kernels_of(path.set);
    if (!can_run(path.set) || kernels.stretch_piece == nullptr) continue;
    for (const double speed : {0.2, 0.72, 0.95}) {
      const detail::path_kernels tuned = detail::kernels_at_speed(kernels, speed);
      for (const std::int32_t count :
           {std::min(tuned.fewest_values - 1, 3000), std::min(tuned.fewest_values, 3001), 3002}) {
        std::vector<std::int32_t> values(static_cast<std::size_t>(count));
        std::ranges::generate(values, [&] { return wide(engine); });
        std::vector<std::int32_t> expected = values;
        testing::plain_exchange_passes(expected.data(), count, 0, count);
        detail::pass_runner(tuned, values.data(), count, 1).run(0, count);
        EXPECT_EQ(values, expected)
            << path.name << ", wave speed " << speed << ", " << count << " values";
      }
    }
  }
}

}  // namespace
}  // namespace intsort
