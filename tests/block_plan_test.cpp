// The plan of a sort's blocks: which kind of piece, how many threads share it, and the grid's
// gos and ranges, from the count left, the threads at hand and the set's shape.
#include "sequences/exchange/block_plan.hpp"

#include <gtest/gtest.h>

#include <cmath>  // std::ceil
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "sequences/exchange/kernels.hpp"
#include "sequences/exchange/piece_kinds.hpp"
#include "tests/support/shared_blocks.hpp"

namespace intsort {
namespace {

// The fewest threads that share a block whose members' pieces are worth `worth` against one
// thread's fastest code.
std::int32_t fewest_sharing(double worth) {
  return static_cast<std::int32_t>(
      std::ceil(detail::SPEED_THREADS_MUST_BEAT / (detail::SHARED_EFFICIENCY * worth)));
}

// Threads share a block only where they beat one thread by the plan's margin, on what a member
// gives: stretches where one thread would run them, whose pieces are its own code; a wave where it
// is as fast as the stretches, or where the set has none; and only from the set's fewest values
// for threads on. Far more values than the members' gos need, so that a go of stretches is as
// long as one thread's.
TEST(BlockPlan, SharesABlockWhereItsThreadsBeatOneThread) {
  detail::path_kernels kernels;
  if (testing::shared_block_kernels(kernels) == nullptr) GTEST_SKIP() << "no set here has blocks";
  constexpr std::int32_t COUNT = 1 << 24;
  struct row {
    const char* name;
    double wave_speed;
    bool blocks;
    std::int32_t threads;
    bool shared;
    detail::piece_kind kind;
  };
  const std::int32_t pair = fewest_sharing(1.0);
  const std::vector<row> rows = {
      {"stretches", 0.5, true, pair, true, detail::piece_kind::stretches},
      {"too few for stretches", 0.5, true, pair - 1, false, detail::piece_kind::stretches},
      {"a wave as fast", 1.0, true, pair, true, detail::piece_kind::wave},
      {"no stretches", 0.5, false, pair, true, detail::piece_kind::wave},
      {"too few for the wave", 0.5, false, pair - 1, false, detail::piece_kind::wave},
  };
  for (const row& r : rows) {
    detail::path_kernels shape = kernels;
    shape.wave_speed = r.wave_speed;
    if (!r.blocks) shape.stretch_piece = nullptr;
    const detail::block_plan plan = detail::plan_block(shape, COUNT, r.threads);
    EXPECT_EQ(plan.members > 1, r.shared) << r.name;
    EXPECT_EQ(plan.kind, r.kind) << r.name;
    if (!r.shared) {
      EXPECT_EQ(plan.passes > 0, r.blocks) << r.name << ": one thread's stretches";
    }
  }
}

// Never run: the plan asks only whether a shape has stretches.
void unused_stretch_piece(std::int32_t* /*values*/, std::int32_t /*count*/,
                          std::int32_t* /*stages*/, std::int32_t /*groups*/) {}

// A shape of the test's own, so that the rows hold on every processor: 8 lanes, groups of 12
// levels, a wave of 9 passes a go at half the stretches' speed, and ranges of 64 values or more.
detail::path_kernels test_shape(bool stretches, std::int32_t fewest_wave_range) {
  detail::path_kernels shape;
  shape.stretch_piece = stretches ? unused_stretch_piece : nullptr;
  shape.width = 8;
  shape.levels = 12;
  shape.wave_passes = 9;
  shape.fewest_wave_range = fewest_wave_range;
  shape.fewest_stretch_range = 64;
  shape.wave_speed = 0.5;
  return shape;
}

// A shared block gives each member its part: no more members than the threads at hand, about
// FEWEST_EXCHANGES_A_MEMBER compare-exchanges or more each, a few ranges of the fewest values a
// range or more each, and for stretches GOS_A_MEMBER gos or more each. Each row is a shape and a
// count where one of these is what bounds the members.
TEST(BlockPlan, GivesEachMemberOfASharedBlockItsPart) {
  struct row {
    const char* name;
    bool stretches;
    std::int32_t fewest_wave_range;
    std::int32_t count;
    std::int32_t threads;
  };
  const std::vector<row> rows = {
      {"stretches, as many as the threads", true, 64, 100000, 8},
      {"stretches, bounded by the work", true, 64, 20000, 64},
      {"stretches, bounded by the gos", true, 64, 40000, 16},
      {"stretches, many members", true, 64, 1000000, 64},
      {"the wave, as many as the threads", false, 64, 200000, 16},
      {"the wave, bounded by the work", false, 64, 20000, 64},
      {"the wave, bounded by its ranges", false, 1000, 20000, 8},
      {"the wave, bounded by its ranges, many threads", false, 1000, 40000, 16},
  };
  for (const row& r : rows) {
    const detail::path_kernels shape = test_shape(r.stretches, r.fewest_wave_range);
    const detail::block_plan plan = detail::plan_block(shape, r.count, r.threads);
    const std::string seen = std::string(r.name) + ": " + std::to_string(plan.members) +
                             " members, " + std::to_string(plan.passes) + " passes in gos of " +
                             std::to_string(plan.go_passes);
    ASSERT_GT(plan.members, 1) << seen;
    EXPECT_EQ(plan.kind, r.stretches ? detail::piece_kind::stretches : detail::piece_kind::wave)
        << seen;
    EXPECT_LE(plan.members, r.threads) << seen;
    // The plan reckons with half the values' passes, the block with whole gos of them: a little
    // fewer.
    const double passes = plan.passes;
    const double exchanges = passes * (r.count - 1) - passes * (passes - 1) / 2;
    EXPECT_GE(exchanges / plan.members, 0.9 * detail::FEWEST_EXCHANGES_A_MEMBER) << seen;
    const std::int32_t fewest_range =
        r.stretches ? shape.fewest_stretch_range : shape.fewest_wave_range;
    EXPECT_LE(std::int64_t{plan.members} * detail::ranges_for(1) * fewest_range, r.count) << seen;
    if (r.stretches) {
      const std::int32_t gos = (plan.passes + plan.go_passes - 1) / plan.go_passes;
      EXPECT_GE(gos, detail::GOS_A_MEMBER * plan.members) << seen;
    }
  }
}

// One thread's stretches beat a wave from where their share of useful work reaches the wave's
// speed: the fewest such values, with the share just short of it one value before, for waves of
// every speed below the stretches'; never for a wave as fast, or a shape with no stretches.
TEST(BlockPlan, StretchesBeatAWaveFromWhereTheirShareReachesItsSpeed) {
  const detail::path_kernels shape = test_shape(true, 64);
  std::int32_t before = 0;
  for (const double speed : {0.05, 0.3, 0.47, 0.72, 0.9, 0.99}) {
    const std::int32_t fewest = detail::fewest_values_beating(shape, speed);
    EXPECT_GE(detail::stretch_share(shape, fewest), speed) << speed;
    EXPECT_LT(detail::stretch_share(shape, fewest - 1), speed) << speed;
    EXPECT_GT(fewest, before) << speed << ": a faster wave keeps more values";
    before = fewest;
  }
  constexpr std::int32_t NEVER = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(detail::fewest_values_beating(shape, 1.0), NEVER);
  EXPECT_EQ(detail::fewest_values_beating(shape, 1.2), NEVER);
  EXPECT_EQ(detail::fewest_values_beating(test_shape(false, 64), 0.5), NEVER);
  EXPECT_EQ(detail::stretch_share(test_shape(false, 64), 100000), 0.0);
}

}  // namespace
}  // namespace intsort
