// The whole main run from a byte buffer against a plain model of it: the same bytes on standard
// output, the same exit status and the same input left unread.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/finding.hpp"
#include "fuzz/reading_model.hpp"
#include "intsort/driver/main_run.hpp"
#include "intsort/sequences/exchange_passes.hpp"
#include "tests/support/memory_console.hpp"

namespace {

using intsort::fuzzing::report_finding;

// Counts past this are left out, to keep each run short: the exchange sort is quadratic, and an
// input of a few kilobytes holds not many more values anyway (the rest repeat the value read
// last). Refused counts (2^30 and more) take no time and stay in.
constexpr std::int32_t LARGEST_MODELLED_COUNT = 1000;
constexpr std::int32_t SMALLEST_REFUSED_COUNT = 1 << 30;

struct run_result {
  std::string output;
  int status;
  std::string unread;
};

void append(std::string& output, std::int32_t value) { output += std::to_string(value) + ' '; }

// The main run as a user sees it, or nothing for a count left out.
std::optional<run_result> modelled_run(std::string_view text) {
  intsort::fuzzing::reading_model input(text);
  std::int32_t count = 0;
  (void)input.read_int(count);
  if (count >= SMALLEST_REFUSED_COUNT) return run_result{"", 1, std::string(input.unread())};
  if (count > LARGEST_MODELLED_COUNT) return std::nullopt;
  std::vector<std::int32_t> values;
  std::int32_t value = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    (void)input.read_int(value);
    values.push_back(value);
  }
  std::ranges::sort(values);
  std::string output;
  for (const std::int32_t sorted : values) append(output, sorted);
  for (std::int32_t i = 0; i < count / 2; ++i) append(output, values[static_cast<std::size_t>(i)]);
  append(output, 16);
  return run_result{output, 0, std::string(input.unread())};
}

// One main run from `text` with the exchange sort on `set`, checked against the model's run.
void check_run(const std::string& text, const run_result& expected, intsort::instruction_set set) {
  const intsort::scoped_instruction_set path(set);
  intsort::testing::memory_console console(text);
  intsort::main_run_objects objects{};
  const int status = intsort::main_run(objects);
  // A process keeps the run's blocks until it ends; this one runs the main run again and again.
  std::free(objects.values.data);
  std::free(objects.sample.cells);

  const std::string on = std::string(" on ") + intsort::name(set);
  if (status != expected.status) {
    report_finding(
        "status " + std::to_string(status) + " instead of " + std::to_string(expected.status) + on,
        text);
  }
  if (const std::string output = console.output(); output != expected.output) {
    report_finding("wrote [" + output + "] instead of [" + expected.output + "]" + on, text);
  }
  if (console.unread() != expected.unread) report_finding("left other input unread" + on, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<run_result> modelled = modelled_run(text);
  if (!modelled) return 0;
  // Every path the processor has, not only the one the program picks on it.
  for (const intsort::instruction_set_path& path : intsort::instruction_set_paths()) {
    if (intsort::can_run(path.set)) check_run(text, *modelled, path.set);
  }
  return 0;
}
