#include "util/console_input.hpp"

#include <algorithm>
#include <array>
#include <charconv>  // std::from_chars
#include <cstring>
#include <limits>
#include <utility>

#include "util/descriptor_io.hpp"

namespace intsort {
namespace {

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Gathers the significant digits of one number, which may arrive in several runs when it spans
// buffer refills. Only ten digits can matter to a 32-bit value; a longer number saturates, so
// any number of digits is taken in fixed space.
class digit_collector {
 public:
  void add(std::string_view run) {
    if (size_ == 0) run.remove_prefix(std::min(run.find_first_not_of('0'), run.size()));
    const std::size_t room = MAX_DIGITS - size_;
    if (run.size() > room) {
      too_long_ = true;
      run = run.substr(0, room);
    }
    std::copy(run.begin(), run.end(), text_.begin() + 1 + size_);
    size_ += run.size();
  }

  [[nodiscard]] std::int32_t value(bool negative) {
    using limits = std::numeric_limits<std::int32_t>;
    if (size_ == 0) return 0;
    text_[0] = '-';
    const char* first = text_.data() + (negative ? 0 : 1);
    std::int32_t result = 0;
    const auto [end, error] = std::from_chars(first, text_.data() + 1 + size_, result);
    if (too_long_ || error == std::errc::result_out_of_range) {
      return negative ? limits::min() : limits::max();
    }
    return result;
  }

 private:
  static constexpr std::size_t MAX_DIGITS = 10;
  std::array<char, 1 + MAX_DIGITS> text_{};  // a sign slot, then the digits
  std::size_t size_ = 0;
  bool too_long_ = false;
};

// The redirection in force: process-wide, as the standard input it stands in for.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
console_input* redirected_input = nullptr;

}  // namespace

byte_source standard_input_source() {
  detail::set_binary_mode(0);
  return [](std::span<char> buffer) { return detail::read_descriptor(0, buffer); };
}

console_input::console_input(byte_source source) : source_(std::move(source)) {}

bool console_input::read_int(std::int32_t& destination) {
  for (;;) {
    if (!make_available(1)) return false;
    const std::size_t skipped = static_cast<std::size_t>(
        std::find_if_not(buffer_.begin() + begin_, buffer_.begin() + end_, is_space) -
        (buffer_.begin() + begin_));
    begin_ += skipped;
    if (available() > 0) break;
  }
  const char lead = buffer_[begin_];
  const bool negative = lead == '-';
  const std::size_t sign = (negative || lead == '+') ? 1 : 0;
  if (!make_available(sign + 1) || !is_digit(buffer_[begin_ + sign])) return false;
  begin_ += sign;

  digit_collector digits;
  for (;;) {
    const auto first = buffer_.begin() + begin_;
    const auto last = buffer_.begin() + end_;
    const auto run_end = std::find_if_not(first, last, is_digit);
    digits.add({first, run_end});
    begin_ += static_cast<std::size_t>(run_end - first);
    // The number ends at the first byte that is not a digit, or at the end of the input.
    if (run_end != last || !make_available(1)) break;
  }
  destination = digits.value(negative);
  return true;
}

std::string_view console_input::buffered() const { return {buffer_.data() + begin_, available()}; }

bool console_input::make_available(std::size_t wanted) {
  if (available() >= wanted) return true;
  if (ended_) return false;
  // Fewer than `wanted` bytes remain: move them to the front so the source can fill the rest.
  std::memmove(buffer_.data(), buffer_.data() + begin_, available());
  end_ = available();
  begin_ = 0;
  while (available() < wanted) {
    const std::size_t count = source_(std::span<char>(buffer_).subspan(end_));
    if (count == 0) {
      ended_ = true;
      return false;
    }
    end_ += count;
  }
  return true;
}

console_input& standard_input() {
  if (redirected_input != nullptr) return *redirected_input;
  static console_input input{standard_input_source()};
  return input;
}

scoped_standard_input::scoped_standard_input(console_input& input)
    : previous_(std::exchange(redirected_input, &input)) {}

scoped_standard_input::~scoped_standard_input() { redirected_input = previous_; }

}  // namespace intsort
