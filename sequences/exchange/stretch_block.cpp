#include "sequences/exchange/stretch_block.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "sequences/exchange/stages.hpp"

namespace intsort::detail {
namespace {

using clock_type = std::chrono::steady_clock;

// One block's run on one thread.
class block_run {
 public:
  explicit block_run(const stretch_block& block)
      : block_(block),
        width_(static_cast<std::size_t>(block.kernels->width)),
        levels_(static_cast<std::size_t>(block.kernels->levels)),
        stretch_(static_cast<std::size_t>(block.count) / width_),
        groups_(static_cast<std::int32_t>((static_cast<std::size_t>(block.passes) + levels_ - 1) /
                                          levels_)),
        packets_(block_packets(*block.kernels, block.passes)) {}

  void run() {
    const path_kernels& kernels = *block_.kernels;
    kernels.split(block_.values, stretch_, block_.scratch);
    std::fill_n(block_.stages, levels_ * width_, IDLE_STAGE);
    auto next_progress = clock_type::now();
    for (std::int32_t packet = 0; packet < packets_; ++packet) {
      enter_group(packet);
      kernels.sweep(block_.scratch, block_.scratch, stretch_, block_.stages);
      leave_lanes(packet);
      if (block_.progress != nullptr && clock_type::now() >= next_progress) {
        next_progress = clock_type::now() + block_.progress->every;
        block_.progress->report(static_cast<double>(packet + 1) / packets_);
      }
    }
    kernels.join(block_.scratch, stretch_, static_cast<std::size_t>(block_.passes), block_.values);
  }

 private:
  [[nodiscard]] std::int32_t pass_of(std::int32_t group, std::size_t level) const {
    return static_cast<std::int32_t>(static_cast<std::size_t>(group) * levels_ + level);
  }
  // Where a level's stage for a lane sits in the packet.
  [[nodiscard]] std::int32_t& stage(std::size_t level, std::size_t lane) const {
    return block_.stages[level * width_ + lane];
  }

  // Before packet q's sweep: group q enters lane 0, or nothing where every group has.
  void enter_group(std::int32_t packet) const {
    for (std::size_t level = 0; level < levels_; ++level) {
      const bool active = packet < groups_ && pass_of(packet, level) < block_.passes;
      stage(level, 0) = active ? EMPTY_STAGE : IDLE_STAGE;
    }
  }

  // After packet q's sweep: the group in the last lane has met every stretch. It goes over the
  // values past them, in the order of the groups, and its minima take their final places; then
  // every group moves one lane on.
  void leave_lanes(std::int32_t packet) const {
    const std::int32_t group = packet - static_cast<std::int32_t>(width_ - 1);
    const std::size_t last_lane = width_ - 1;
    if (group >= 0) {
      for (auto j = static_cast<std::int32_t>(stretch_ * width_); j < block_.count; ++j) {
        for (std::size_t level = 0; level < levels_; ++level)
          order_values(stage(level, last_lane), block_.values[j]);
      }
      for (std::size_t level = 0; level < levels_; ++level) {
        const std::int32_t pass = pass_of(group, level);
        if (pass < block_.passes) block_.values[pass] = stage(level, last_lane);
      }
    }
    for (std::size_t level = 0; level < levels_; ++level) {
      for (std::size_t lane = last_lane; lane > 0; --lane)
        stage(level, lane) = stage(level, lane - 1);
    }
  }

  const stretch_block& block_;
  const std::size_t width_;
  const std::size_t levels_;
  const std::size_t stretch_;
  const std::int32_t groups_;
  const std::int32_t packets_;
};

}  // namespace

std::int32_t block_packets(const path_kernels& kernels, std::int32_t passes) {
  const std::int32_t groups = (passes + kernels.levels - 1) / kernels.levels;
  return groups + kernels.width - 1;
}

void run_stretch_block(const stretch_block& block) { block_run(block).run(); }

}  // namespace intsort::detail
