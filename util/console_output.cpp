#include "intsort/util/console_output.hpp"

#include <utility>

#include "util/decimal_text.hpp"
#include "util/descriptor_io.hpp"
#include "util/diagnostics.hpp"

namespace intsort {
namespace {

// "-2147483648" and the blank; write_digits may store up to 10 bytes after the sign.
constexpr std::size_t MAX_INT_TEXT = 12;

// The redirection in force: process-wide, as the standard output it stands in for.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
console_output* redirected_output = nullptr;

// Standard output with the runtime's exit-time duty: a static object's destructor runs on a
// return from main and on std::exit, after the program's own work is done.
struct process_output {
  console_output output{standard_output_sink()};

  process_output() = default;
  process_output(const process_output&) = delete;
  process_output& operator=(const process_output&) = delete;
  // For callers that leave their output to the end of the process: it is written, and a failure
  // is named, but the exit status is already the program's choice and stays so.
  ~process_output() { (void)output.finish(); }
};

}  // namespace

byte_sink standard_output_sink() {
  return [](std::span<const char> bytes) { return detail::write_descriptor(1, bytes); };
}

console_output::console_output(byte_sink sink) : sink_(std::move(sink)) {}

void console_output::write_ints(std::span<const std::int32_t> values) {
  // The write position is kept in a local: stored to through a char pointer, the member could
  // be changed by any byte written, and would be read again after each.
  std::size_t size = size_;
  for (const std::int32_t value : values) {
    if (buffer_.size() - size < MAX_INT_TEXT) {
      size_ = size;
      (void)flush();
      size = 0;
    }
    char* const first = buffer_.data() + size;
    // The sign is stored whatever the value and kept only for a negative one: no branch to
    // mispredict on values of mixed signs.
    *first = '-';
    const bool negative = value < 0;
    const auto bits = static_cast<std::uint32_t>(value);
    char* const last =
        detail::write_digits(first + (negative ? 1 : 0), negative ? 0U - bits : bits);
    *last = ' ';
    size += static_cast<std::size_t>(last + 1 - first);
  }
  size_ = size;
}

int console_output::flush() {
  if (error_ == 0 && size_ > 0) error_ = sink_(std::span<const char>(buffer_.data(), size_));
  size_ = 0;
  return error_;
}

int console_output::finish() {
  const int error = flush();
  if (error == 0) return 0;
  if (!failure_reported_) detail::report_output_failure(error);
  failure_reported_ = true;
  return 1;
}

console_output& standard_output() {
  if (redirected_output != nullptr) return *redirected_output;
  static process_output process;
  return process.output;
}

scoped_standard_output::scoped_standard_output(console_output& output)
    : previous_(std::exchange(redirected_output, &output)) {}

scoped_standard_output::~scoped_standard_output() { redirected_output = previous_; }

}  // namespace intsort
