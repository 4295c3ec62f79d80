#pragma once

// Internal to the console layer: decimal digits eight at a time in a 64-bit word, for reading and
// writing integers without a branch per digit. std::from_chars and std::to_chars spend most of
// their time on a 32-bit value on branches that depend on the number of digits; these take a few
// (doc/performance.md, "Figures behind the code"). Bytes sit in a word in memory order, first byte
// lowest, which needs a little-endian processor.
#include <array>
#include <bit>  // std::countl_zero, std::countr_zero, std::endian
#include <cstddef>
#include <cstdint>
#include <cstring>  // std::memcpy

namespace intsort::detail {

static_assert(std::endian::native == std::endian::little);

inline constexpr std::uint64_t EACH_BYTE = 0x0101010101010101;
inline constexpr std::uint64_t HIGH_BITS = 0x80 * EACH_BYTE;
inline constexpr std::uint64_t ZERO_CHARS = '0' * EACH_BYTE;

inline std::uint64_t load_word(const char* from) {
  std::uint64_t word = 0;
  std::memcpy(&word, from, sizeof word);
  return word;
}

template <class Word>
void store_word(char* to, Word word) {
  std::memcpy(to, &word, sizeof word);
}

// The number of decimal digits of `value`, 1 to 10: a guess from its bit length, set right by
// one comparison. Setting the lowest bit changes neither for any value but 0, which then counts
// as the one digit it is written with.
inline unsigned digit_count(std::uint32_t value) {
  static constexpr std::array<std::uint32_t, 10> POWERS = {
      1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
  const std::uint32_t odd = value | 1;
  const auto guess = static_cast<unsigned>((32 - std::countl_zero(odd)) * 1233) >> 12;
  return guess + (odd >= POWERS[guess] ? 1 : 0);
}

// The eight decimal digits of `value` (below 10^8, with leading zeros) as text in a word. Each
// split divides all parts of the word at once by a multiplication and a shift that are exact in
// this range: into two halves of four digits, four pairs, then eight digits.
inline std::uint64_t eight_digits(std::uint32_t value) {
  const std::uint64_t fours = (value / 10000) | (std::uint64_t{value % 10000} << 32);
  const std::uint64_t hundreds = ((fours * 10486) >> 20) & 0x0000007F0000007F;  // / 100
  const std::uint64_t pairs = hundreds | ((fours - 100 * hundreds) << 16);
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000F;  // / 10
  return (tens | ((pairs - 10 * tens) << 8)) + ZERO_CHARS;
}

// Writes the decimal digits of `magnitude`, without leading zeros ("0" for 0), at `to` and
// returns the end of them. Stores whole words, so it may change up to 10 bytes from `to`
// whatever the number of digits.
inline char* write_digits(char* to, std::uint32_t magnitude) {
  const unsigned digits = digit_count(magnitude);
  const std::uint64_t low_eight = eight_digits(magnitude % 100000000);
  if (digits > 8) {
    const std::uint32_t high = magnitude / 100000000;  // below 43
    const auto high_pair = static_cast<std::uint16_t>(('0' + high / 10) | (('0' + high % 10) << 8));
    // The first store keeps one or both of its digits; the second covers the rest of it.
    store_word(to, static_cast<std::uint16_t>(high_pair >> (8 * (10 - digits))));
    store_word(to + digits - 8, low_eight);
  } else {
    store_word(to, low_eight >> (8 * (8 - digits)));
  }
  return to + digits;
}

// How many of the eight bytes of `word`, from the first, are decimal digits before the first
// that is not.
inline unsigned leading_digits(std::uint64_t word) {
  const std::uint64_t low_seven = word & ~HIGH_BITS;
  const std::uint64_t above_nine = (low_seven + 0x46 * EACH_BYTE) & HIGH_BITS;
  const std::uint64_t below_zero = ~((low_seven | HIGH_BITS) - ZERO_CHARS) & HIGH_BITS;
  const std::uint64_t not_digits = (word & HIGH_BITS) | above_nine | below_zero;
  return static_cast<unsigned>(std::countr_zero(not_digits)) / 8;
}

// The value of the first `count` (0 to 8) bytes of `word`, all decimal digits. They are moved to
// the top of the word behind zeros, then pairs, fours and the eight are combined at once.
inline std::uint32_t value_of_digits(std::uint64_t word, unsigned count) {
  // Two shifts, since one of 64 bits would be undefined.
  const unsigned half_shift = 4 * (8 - count);
  std::uint64_t digits = ((word - ZERO_CHARS) << half_shift) << half_shift;
  digits = digits * 10 + (digits >> 8);
  digits = (((digits & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
            (((digits >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
           32;
  return static_cast<std::uint32_t>(digits);
}

// The run of decimal digits at the start of some text: its length and, for a run shorter than
// MAX_RUN, its value.
struct digit_run {
  static constexpr unsigned MAX_RUN = 16;
  unsigned length;
  std::uint64_t value;
};

// Measures the run of digits that starts at `text`, reading 16 bytes, all of which must be
// readable; bytes after the run play no part. A run of MAX_RUN digits or more has length MAX_RUN
// and no value.
inline digit_run read_digit_run(const char* text) {
  static constexpr std::array<std::uint64_t, 9> POWERS = {
      1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  const std::uint64_t first = load_word(text);
  const unsigned first_count = leading_digits(first);
  if (first_count < 8) return {first_count, value_of_digits(first, first_count)};
  const std::uint64_t second = load_word(text + 8);
  const unsigned second_count = leading_digits(second);
  return {8 + second_count, std::uint64_t{value_of_digits(first, 8)} * POWERS[second_count] +
                                value_of_digits(second, second_count)};
}

}  // namespace intsort::detail
