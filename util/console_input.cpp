#include "intsort/util/console_input.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <numeric>  // std::accumulate
#include <utility>

#include "util/decimal_text.hpp"
#include "util/descriptor_io.hpp"

namespace intsort {
namespace {

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of a number's digits, as far as a 32-bit value can tell: anything beyond 2^31 saturates
// whatever the sign, so the magnitude is held no higher than 2^31 + 1.
constexpr std::uint64_t MAGNITUDE_CAP = (std::uint64_t{1} << 31) + 1;

std::int32_t saturated(std::uint64_t magnitude, bool negative) {
  const std::uint64_t limit =
      std::uint64_t{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
  const auto bits = static_cast<std::uint32_t>(std::min(magnitude, limit));
  // Wraps modulo 2^32: 2^31 negated is the least value.
  return static_cast<std::int32_t>(negative ? 0U - bits : bits);
}

// Gathers the magnitude of one number, which may arrive in several runs when it spans buffer
// refills. It stops growing at MAGNITUDE_CAP, so any number of digits is taken in fixed space.
class magnitude_collector {
 public:
  void add(std::string_view digits) {
    magnitude_ = std::accumulate(digits.begin(), digits.end(), magnitude_,
                                 [](std::uint64_t magnitude, char digit) {
                                   const auto value = static_cast<std::uint64_t>(digit - '0');
                                   return std::min(magnitude * 10 + value, MAGNITUDE_CAP);
                                 });
  }

  [[nodiscard]] std::int32_t value(bool negative) const { return saturated(magnitude_, negative); }

 private:
  std::uint64_t magnitude_ = 0;
};

// The redirection in force: process-wide, as the standard input it stands in for.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
console_input* redirected_input = nullptr;

}  // namespace

byte_source descriptor_source(int descriptor) {
  return [descriptor](std::span<char> buffer) {
    source_read read;
    read.error = detail::read_descriptor(descriptor, buffer, read.size);
    return read;
  };
}

byte_source standard_input_source() {
  detail::set_binary_mode(0);
  return descriptor_source(0);
}

console_input::console_input(byte_source source) : source_(std::move(source)) {}

std::size_t console_input::read_ints(std::span<std::int32_t> destination) {
  // The position is kept in a local between reads: the compiler then keeps it in a register.
  std::size_t begin = begin_;
  std::size_t stored = 0;
  while (stored < destination.size()) {
    // The usual case: the white space, the number and the byte after it are all buffered, and
    // the number has fewer digits than a run measures. The buffer's padding keeps the run's
    // reads inside it.
    while (begin < end_ && is_space(buffer_[begin])) ++begin;
    if (begin < end_) {
      const char lead = buffer_[begin];
      const bool negative = lead == '-';
      const std::size_t sign = (negative || lead == '+') ? 1 : 0;
      const detail::digit_run run = detail::read_digit_run(buffer_.data() + begin + sign);
      if (run.length > 0 && run.length < detail::digit_run::MAX_RUN &&
          begin + sign + run.length < end_) {
        destination[stored++] = saturated(run.value, negative);
        begin += sign + run.length;
        continue;
      }
    }
    begin_ = begin;
    if (!read_int_across_refills(destination[stored])) break;
    ++stored;
    begin = begin_;
  }
  if (stored == destination.size()) begin_ = begin;
  numbers_read_ += stored;
  return stored;
}

bool console_input::read_int_across_refills(std::int32_t& destination) {
  // White space first, asking the source for more only when all that is buffered is space.
  for (;;) {
    while (begin_ < end_ && is_space(buffer_[begin_])) ++begin_;
    if (begin_ < end_) break;
    if (!make_available(1)) return false;
  }
  const bool negative = buffer_[begin_] == '-';
  const std::size_t sign = (negative || buffer_[begin_] == '+') ? 1 : 0;
  if (!make_available(sign + 1) || !is_digit(buffer_[begin_ + sign])) return false;
  begin_ += sign;

  magnitude_collector digits;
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

std::string_view console_input::consumed(std::uint64_t bytes) const {
  if (bytes > begin_) return {};
  return {buffer_.data() + begin_ - bytes, static_cast<std::size_t>(bytes)};
}

std::string_view console_input::buffered() const { return {buffer_.data() + begin_, available()}; }

bool console_input::make_available(std::size_t wanted) {
  if (available() >= wanted) return true;
  if (ended_) return false;
  // Fewer than `wanted` bytes remain: move them to the front so the source can fill the rest,
  // with the last few consumed before them, which a message may quote.
  const std::size_t kept = std::min(begin_, KEPT_CONSUMED);
  std::memmove(buffer_.data(), buffer_.data() + begin_ - kept, available() + kept);
  end_ = available() + kept;
  begin_ = kept;
  while (available() < wanted) {
    const source_read read = source_(std::span<char>(buffer_.data() + end_, BUFFER_SIZE - end_));
    if (read.size == 0) {
      ended_ = true;
      error_ = read.error;
      return false;
    }
    end_ += read.size;
    taken_ += read.size;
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
