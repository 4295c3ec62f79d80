#include "sequences/exchange/stretch_block.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace intsort::detail {
namespace {

constexpr std::int32_t EMPTY = INT32_MAX;
// A stage past the last pass, or a lane with no group, holds the least value: every value goes
// through it unchanged.
constexpr std::int32_t IDLE = INT32_MIN;
constexpr std::size_t CACHE_LINE_VALUES = 64 / sizeof(std::int32_t);
using clock_type = std::chrono::steady_clock;

// What one block's packets need of its shape.
struct block_shape {
  std::size_t width;
  std::size_t levels;
  std::size_t stretch;
  std::int32_t groups;

  explicit block_shape(const stretch_block& block)
      : width(static_cast<std::size_t>(block.kernels->width)),
        levels(static_cast<std::size_t>(block.kernels->levels)),
        stretch(static_cast<std::size_t>(block.count) / width),
        groups(static_cast<std::int32_t>((static_cast<std::size_t>(block.passes) + levels - 1) /
                                         levels)) {}

  [[nodiscard]] std::int32_t pass_of(std::int32_t group, std::size_t level) const {
    return static_cast<std::int32_t>(static_cast<std::size_t>(group) * levels + level);
  }
  // Where a level's stage for a lane sits in a packet.
  [[nodiscard]] std::size_t at(std::size_t level, std::size_t lane) const {
    return level * width + lane;
  }
};

// Before packet q's sweep: group q enters lane 0, or nothing where every group has.
void enter_group(const stretch_block& block, const block_shape& shape, std::int32_t* stages,
                 std::int32_t packet) {
  if (packet < block.ring) {
    for (std::size_t i = 0; i < shape.levels * shape.width; ++i) stages[i] = IDLE;
  }
  for (std::size_t level = 0; level < shape.levels; ++level) {
    const bool active = packet < shape.groups && shape.pass_of(packet, level) < block.passes;
    stages[shape.at(level, 0)] = active ? EMPTY : IDLE;
  }
}

// After packet q's sweep: the group in the last lane has met every stretch. It goes over the
// values past them, in the order of the groups, and its minima take their final places; then
// every group moves one lane on.
void leave_lanes(const stretch_block& block, const block_shape& shape, std::int32_t* stages,
                 std::int32_t packet) {
  const std::int32_t group = packet - static_cast<std::int32_t>(shape.width - 1) * block.ring;
  if (group >= 0) {
    const std::size_t last_lane = shape.width - 1;
    for (auto j = static_cast<std::int32_t>(shape.stretch * shape.width); j < block.count; ++j) {
      std::int32_t& value = block.values[j];
      for (std::size_t level = 0; level < shape.levels; ++level) {
        std::int32_t& minimum = stages[shape.at(level, last_lane)];
        const std::int32_t least = value < minimum ? value : minimum;
        value = value < minimum ? minimum : value;
        minimum = least;
      }
    }
    for (std::size_t level = 0; level < shape.levels; ++level) {
      const std::int32_t pass = shape.pass_of(group, level);
      if (pass < block.passes) block.values[pass] = stages[shape.at(level, last_lane)];
    }
  }
  for (std::size_t level = 0; level < shape.levels; ++level) {
    for (std::size_t lane = shape.width - 1; lane > 0; --lane)
      stages[shape.at(level, lane)] = stages[shape.at(level, lane - 1)];
  }
}

}  // namespace

std::size_t packet_stride(const path_kernels& kernels) {
  const auto stages =
      static_cast<std::size_t>(kernels.levels) * static_cast<std::size_t>(kernels.width);
  return (stages + CACHE_LINE_VALUES - 1) / CACHE_LINE_VALUES * CACHE_LINE_VALUES;
}

void run_stretch_block_member(const stretch_block& block, std::int32_t member) {
  const path_kernels& kernels = *block.kernels;
  const block_shape shape(block);
  const auto own = static_cast<std::size_t>(member);
  const std::size_t first_row = member == 0 ? 0 : block.row_ends[own - 1];
  const std::size_t end_row = block.row_ends[own];
  // Each member's rows are its own to split and join: no other member reads or writes them.
  kernels.split(block.values, shape.stretch, block.scratch, first_row, end_row);
  const bool first = member == 0;
  const bool last = member == block.members - 1;
  const std::int32_t packets =
      shape.groups + static_cast<std::int32_t>(shape.width - 1) * block.ring;
  // Waiting for the first packet is the ring filling, the same for any share of rows.
  clock_type::duration waiting{};
  for (std::int32_t packet = 0; packet < packets; ++packet) {
    std::int32_t* const stages =
        block.packets + static_cast<std::size_t>(packet % block.ring) * block.packet_stride;
    const auto start = clock_type::now();
    if (first) {
      // The packet's slot, and the groups in it, come back from the last member.
      if (packet >= block.ring) block.turns[block.members - 1].wait_for(packet - block.ring + 1);
      enter_group(block, shape, stages, packet);
    } else {
      block.turns[member - 1].wait_for(packet + 1);
    }
    if (packet > 0) waiting += clock_type::now() - start;
    kernels.sweep(block.scratch + first_row * shape.width, end_row - first_row, stages);
    if (last) leave_lanes(block, shape, stages, packet);
    block.turns[member].raise_to(packet + 1);
  }
  kernels.join(block.scratch, shape.stretch, first_row, end_row,
               static_cast<std::size_t>(block.passes), block.values);
  block.waited_seconds[own] = std::chrono::duration<double>(waiting).count();
}

}  // namespace intsort::detail
