#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace intsort::fuzzing {

// The console reading rule, modelled plainly over a text held whole in memory, byte by byte and
// with no buffering, so that it shares nothing with console_input but the rule itself: white
// space is skipped (and consumed even when no integer follows), then an optional sign and at least
// one decimal digit make an integer that saturates to the 32-bit range; anything else stores
// nothing and stays unread.
class reading_model {
 public:
  explicit reading_model(std::string_view text) : rest_(text) {}

  bool read_int(std::int32_t& destination) {
    while (!rest_.empty() && WHITE_SPACE.find(rest_.front()) != std::string_view::npos) {
      rest_.remove_prefix(1);
    }
    std::size_t next = 0;
    const bool negative = !rest_.empty() && rest_.front() == '-';
    if (negative || (!rest_.empty() && rest_.front() == '+')) next = 1;
    if (next == rest_.size() || DIGITS.find(rest_[next]) == std::string_view::npos) return false;
    // 2^31 is the largest magnitude that matters: -2^31 itself, or anything that saturates.
    constexpr std::int64_t CAP = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (; next < rest_.size() && DIGITS.find(rest_[next]) != std::string_view::npos; ++next) {
      magnitude = std::min(CAP, magnitude * 10 + (rest_[next] - '0'));
    }
    rest_.remove_prefix(next);
    destination = static_cast<std::int32_t>(negative ? -magnitude : std::min(CAP - 1, magnitude));
    return true;
  }

  // What no read has consumed.
  [[nodiscard]] std::string_view unread() const { return rest_; }

 private:
  static constexpr std::string_view WHITE_SPACE = " \t\n\v\f\r";
  static constexpr std::string_view DIGITS = "0123456789";
  std::string_view rest_;
};

}  // namespace intsort::fuzzing
