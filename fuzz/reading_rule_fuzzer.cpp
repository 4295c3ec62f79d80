// The console reading rule against a plain model of it: every read of the same text stores the
// same value (or nothing) and leaves the same text unread, and the source is asked for bytes only
// when those already taken cannot decide the read.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/finding.hpp"
#include "fuzz/reading_model.hpp"
#include "intsort/util/console_input.hpp"

namespace {

using intsort::fuzzing::escaped;
using intsort::fuzzing::report_finding;

// A value no read stores by chance often enough to hide a store that should not have happened.
constexpr std::int32_t UNTOUCHED = -123456789;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte sets how many bytes the source hands out a call (0: all it can), so that
  // numbers, signs and white space fall across refills at every position.
  const std::size_t chunk = data[0] == 0 ? std::numeric_limits<std::size_t>::max() : data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  std::size_t handed_out = 0;
  bool ended = false;
  const intsort::console_input* reader = nullptr;
  intsort::console_input input([&](std::span<char> buffer) {
    if (ended) report_finding("the source was asked again after the input had ended", text);
    // Bytes taken but not consumed may only be a lone sign, which cannot decide a read: a
    // reader that asked for more with anything else buffered would wait at a terminal.
    const std::string_view buffered = reader->buffered();
    if (!buffered.empty() && buffered != "+" && buffered != "-") {
      report_finding("the source was asked while [" + escaped(buffered) + "] could decide the read",
                     text);
    }
    const std::size_t count = std::min({buffer.size(), chunk, text.size() - handed_out});
    text.copy(buffer.data(), count, handed_out);
    handed_out += count;
    ended = count == 0;
    return intsort::source_read{count};
  });
  reader = &input;
  intsort::fuzzing::reading_model model(text);

  // Reads until one fails, then once more: every later read must fail on the same text.
  for (bool failed_before = false;;) {
    std::int32_t actual = UNTOUCHED;
    std::int32_t expected = UNTOUCHED;
    const bool stored = input.read_int(actual);
    const bool model_stored = model.read_int(expected);
    if (stored != model_stored) {
      report_finding(stored ? "stored where no integer is" : "stored nothing", text);
    }
    if (actual != expected) {
      report_finding("stored " + std::to_string(actual) + " instead of " + std::to_string(expected),
                     text);
    }
    const std::string_view not_handed_out = text.substr(handed_out);
    const std::string_view buffered = input.buffered();
    if (buffered.size() + not_handed_out.size() != model.unread().size() ||
        !model.unread().starts_with(buffered) || !model.unread().ends_with(not_handed_out)) {
      report_finding("left [" + escaped(buffered) + escaped(not_handed_out) +
                         "] unread instead of [" + escaped(model.unread()) + "]",
                     text);
    }
    if (!stored && failed_before) break;
    failed_before = !stored;
  }
  return 0;
}
