#include "sequences/exchange/grid_scratch.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace intsort::detail {
namespace {

constexpr std::size_t SCRATCH_ALIGNMENT_VALUES = SCRATCH_ALIGNMENT_BYTES / sizeof(std::int32_t);
// The stages that the slots of a shared grid hold at most, beside one go's: for gos of stretches
// of thousands of passes, fewer gos under way. One thread keeps two: a range's values stay in its
// cache for the second go, and no go waits for another's range.
constexpr std::size_t MOST_SLOT_VALUES = std::size_t{1} << 18;
constexpr std::size_t ONE_THREADS_RING = 2;

// A scratch buffer of at least `values`, kept where it is large enough; false where it cannot be
// had.
bool make_buffer(scratch_buffer& buffer, std::size_t& held, std::size_t values) {
  if (held < values) {
    buffer = allocate_scratch(values);
    held = buffer == nullptr ? 0 : values;
  }
  return buffer != nullptr;
}

// The values from one copy's start to the next: the count, rounded up to the alignment.
std::size_t copy_stride_of(std::int32_t count) {
  const auto values = static_cast<std::size_t>(count);
  return (values + SCRATCH_ALIGNMENT_VALUES - 1) / SCRATCH_ALIGNMENT_VALUES *
         SCRATCH_ALIGNMENT_VALUES;
}

// The gos whose stages a grid keeps at once.
std::int32_t ring_of(const grid_shape& shape, std::int32_t members, std::size_t stride) {
  const std::size_t most =
      members == 1 ? ONE_THREADS_RING : std::max<std::size_t>(MOST_SLOT_VALUES / stride, 2);
  return static_cast<std::int32_t>(
      std::min<std::size_t>({static_cast<std::size_t>(shape.gos),
                             static_cast<std::size_t>(ring_for(shape.ranges)), most}));
}

}  // namespace

int grid_scratch::make_copies(const grid_shape& shape, std::int32_t members, bool lays_out_values,
                              bool& in_values) {
  in_values = false;
  const std::size_t stride = copy_stride_of(shape.count);
  if (members > 1 && make_buffer(copies_, copies_values_, range_ledger::COPIES * stride))
    return range_ledger::COPIES;
  in_values = !lays_out_values;
  if (in_values) return 1;
  return make_buffer(copies_, copies_values_, static_cast<std::size_t>(shape.count)) ? 1 : 0;
}

bool grid_scratch::make_room(const grid_shape& shape, std::int32_t members, bool lays_out_values,
                             grid_room& room) {
  bool in_values = false;
  const int copies = make_copies(shape, members, lays_out_values, in_values);
  if (copies == 0) return false;
  const std::size_t stride = slot_stride(shape.go_passes);
  const std::int32_t ring = ring_of(shape, members, stride);
  const std::size_t slot_values = static_cast<std::size_t>(ring) * stride;
  const auto size = static_cast<std::size_t>(members);
  if (!make_buffer(slots_, slots_values_, slot_values) ||
      !make_buffer(member_stages_, member_stages_values_, size * stride)) {
    return false;
  }
  const auto ranges = static_cast<std::size_t>(shape.ranges);
  if (ledgers_.size() < ranges) ledgers_ = std::vector<range_ledger>(ranges);
  if (reports_.size() < size) {
    reports_.assign(size, member_report{});
    activities_ =
        std::make_unique<member_activity[]>(size);  // NOLINT(cppcoreguidelines-avoid-c-arrays)
  }
  for (std::size_t range = 0; range < ranges; ++range) ledgers_[range].start_over();
  std::fill_n(reports_.begin(), size, member_report{});
  for (std::size_t member = 0; member < size; ++member) {
    activities_[member].set_cpu_seconds(0.0);
    activities_[member].set_seconds_an_exchange(0.0);
  }
  published_.store(0, std::memory_order_relaxed);
  room = {.copies_of_values = in_values ? nullptr : copies_.get(),
          .copies = copies,
          .copy_stride = copy_stride_of(shape.count),
          .ring = ring,
          .slots = slots_.get(),
          .member_stages = member_stages_.get(),
          .slot_stride = stride,
          .ledgers = ledgers_.data(),
          .reports = reports_.data(),
          .activities = activities_.get(),
          .published = &published_};
  return true;
}

}  // namespace intsort::detail
