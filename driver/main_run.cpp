#include "intsort/driver/main_run.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "driver/progress_line.hpp"
#include "intsort/util/console_input.hpp"
#include "intsort/util/console_output.hpp"
#include "util/diagnostics.hpp"

namespace intsort {

namespace {

// The reads of a run that found no number: the output and the status stay as the reading rule
// makes them, and one line on standard error says how many there were and where the first one
// stopped, so that input that is not what it should be does not pass for success. An input of
// nothing but white space (empty, /dev/null) is the plain way to sort nothing: its count is 0,
// without a note. Its count's read, the only one, ended at the end of the input, where nothing is
// left buffered; text that stopped a read is always buffered.
void note_unread_numbers(const console_input& input, std::uint64_t reads, std::uint64_t found) {
  if (found >= reads || input.error() != 0) return;
  if (found == 0 && input.buffered().empty()) return;
  detail::report_unread_numbers(reads - found, reads, input.position(), input.buffered());
}

// A number's text as typed, from the bytes its read consumed: the white space before it left out.
std::string_view typed_number(std::string_view consumed) {
  const std::size_t start = consumed.find_first_not_of(" \t\n\v\f\r");
  return start == std::string_view::npos ? std::string_view{} : consumed.substr(start);
}

// The run's reads, sort and writes. Returns 1 for a refused count, 0 otherwise.
int read_sort_and_write(main_run_objects& objects) {
  objects.values = {nullptr, 0};
  std::int32_t sorted = 0;
  {
    // A status line for a long run at a terminal, its time counted from the run's start, since
    // what comes before the sort (filling the block of values, laying it out) is waited through
    // too. It is drawn from the end of the reads on, and gone before the first byte of output.
    detail::progress_line progress;
    console_input& input = standard_input();
    const std::uint64_t found_before = input.numbers_read();
    // A first read that finds no integer leaves the count 0: the run then writes the value alone.
    std::int32_t requested = 0;
    const std::uint64_t count_from = input.position();
    const bool counted = input.read_int(requested);
    // The reads made once nothing is left to find are not made, but count as the reading rule's.
    const std::uint64_t reads =
        1 + (counted && requested > 0 ? static_cast<std::uint64_t>(requested) : 0);
    const auto values_read = [&] {
      note_unread_numbers(input, reads, input.numbers_read() - found_before);
      progress.input_read();
    };
    if (!read_int_array(objects.values, requested, values_read)) {
      detail::report_refused_count(requested,
                                   typed_number(input.consumed(input.position() - count_from)));
      return 1;
    }
    sorted = exchange_sort(objects.values,
                           [&progress](std::int64_t done, std::int64_t total, const sort_run& run) {
                             progress.show(done, total, run);
                           });
  }
  print_int_array(objects.values, sorted);
  print_int_array(objects.values, objects.values.count / 2);
  print_formula(make_sample_record(objects.sample));
  return 0;
}

}  // namespace

int main_run(main_run_objects& objects) {
  int status = read_sort_and_write(objects);
  // A failed read ended the input where it failed: the run went on as for input that ends there.
  if (const int error = standard_input().error(); error != 0) {
    detail::report_input_failure(error);
    status = 1;
  }
  if (standard_output().finish() != 0) status = 1;
  return status;
}

}  // namespace intsort
