#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace intsort {

// What one call of a byte_source delivered: `size` bytes, 0 once the input has ended. A read that
// failed delivers none and names its errno value in `error`; the input ends there too.
struct source_read {
  std::size_t size = 0;
  int error = 0;
};

// Where a console_input gets its bytes: fills the front of the buffer it is given and says how
// many bytes it stored. It may store fewer bytes than fit, and should return as soon as any are
// available rather than wait for the buffer to fill.
using byte_source = std::function<source_read(std::span<char> buffer)>;

// Unbuffered block reads of a file descriptor.
[[nodiscard]] byte_source descriptor_source(int descriptor);

// The source behind the process's standard input: descriptor_source(0), with descriptor 0 switched
// to binary mode so the bytes arrive exactly as sent on every platform.
[[nodiscard]] byte_source standard_input_source();

// Buffered formatted input that reads integers as "%d" does, with the rule stated at read_int. The
// buffer is fixed in size; nothing is allocated after construction.
class console_input {
 public:
  static constexpr std::size_t BUFFER_SIZE = std::size_t{64} * 1024;

  explicit console_input(byte_source source);
  console_input(const console_input&) = delete;
  console_input& operator=(const console_input&) = delete;
  ~console_input() = default;

  // Reads one integer. White space (blank, tab, line feed, vertical tab, form feed, carriage
  // return) is skipped; then an optional '+' or '-' and at least one decimal digit make the
  // integer, and every digit that follows is consumed. A value beyond the 32-bit range saturates
  // to INT32_MIN or INT32_MAX. On success the value is stored in `destination` and true comes
  // back. Otherwise (end of input, a lone sign, any other text) `destination` is not touched,
  // the offending text stays unread, so every later read fails on it too, and false comes back.
  // Asks the source for more bytes only when the bytes buffered cannot decide the read.
  [[nodiscard]] bool read_int(std::int32_t& destination) {
    return read_ints({&destination, 1}) == 1;
  }

  // Reads integers by the rule of read_int into destination[0], destination[1], ... until it is
  // full or a read fails, and returns how many were stored; the rest are not touched. Since a
  // failed read leaves its text, it would fail again: the reads that follow it need not be made.
  [[nodiscard]] std::size_t read_ints(std::span<std::int32_t> destination);

  // The bytes taken from the source but not yet consumed.
  [[nodiscard]] std::string_view buffered() const;

  // How far into the input the next read starts: the bytes consumed so far. After a failed read,
  // where the text that it found no number in begins (past the white space before it), or the
  // end of the input.
  [[nodiscard]] std::uint64_t position() const { return taken_ - available(); }

  // The last `bytes` bytes consumed, where the buffer still holds them all (it keeps at least the
  // last KEPT_CONSUMED, or all since the start); empty otherwise.
  [[nodiscard]] std::string_view consumed(std::uint64_t bytes) const;

  // The integers that the reads have stored so far.
  [[nodiscard]] std::uint64_t numbers_read() const { return numbers_read_; }

  // 0, or the errno value of the source's read that failed and so ended the input. Reads go on
  // as at the end of the input: every number before the failure is read as usual.
  [[nodiscard]] int error() const { return error_; }

 private:
  // One read for the cases that read_ints's usual path leaves: the number or the space before
  // it reaches past the bytes buffered, or it has more digits than a run measures. Kept out of
  // the usual path, which then needs fewer registers.
  [[gnu::noinline]] bool read_int_across_refills(std::int32_t& destination);
  // Makes at least `wanted` (1 or 2) bytes available unless the input ends first; returns
  // whether it could.
  bool make_available(std::size_t wanted);
  // The number of bytes available to consume.
  [[nodiscard]] std::size_t available() const { return end_ - begin_; }

  // The sixteen bytes past BUFFER_SIZE are never filled: they let a number at the very end be
  // measured sixteen bytes at a time.
  static constexpr std::size_t PADDING = 16;
  // The consumed bytes kept when the rest move to the front: what consumed() can give.
  static constexpr std::size_t KEPT_CONSUMED = 64;

  byte_source source_;
  std::array<char, BUFFER_SIZE + PADDING> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  int error_ = 0;
  std::uint64_t taken_ = 0;  // the bytes the source has delivered
  std::uint64_t numbers_read_ = 0;
};

// The console input behind the process's formatted reads: standard input unless a redirection
// is in force.
[[nodiscard]] console_input& standard_input();

// Makes `input` the one standard_input() returns while this object lives, so that routines
// reading the console can be driven from memory; the previous one comes back afterwards.
class scoped_standard_input {
 public:
  explicit scoped_standard_input(console_input& input);
  ~scoped_standard_input();
  scoped_standard_input(const scoped_standard_input&) = delete;
  scoped_standard_input& operator=(const scoped_standard_input&) = delete;

 private:
  console_input* previous_;
};

}  // namespace intsort
