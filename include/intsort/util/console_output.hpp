#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace intsort {

// Where a console_output sends its bytes: writes all of them and returns 0, or an errno value
// when that fails.
using byte_sink = std::function<int(std::span<const char> bytes)>;

// The sink behind the process's standard output: unbuffered writes of descriptor 1.
[[nodiscard]] byte_sink standard_output_sink();

// Buffered formatted output that writes integers as "%d " does. Bytes reach the sink only when
// the buffer fills and when flush() is called; after the first failed write the stream keeps the
// error and drops all further output. Nothing is allocated after construction.
class console_output {
 public:
  static constexpr std::size_t BUFFER_SIZE = std::size_t{64} * 1024;

  explicit console_output(byte_sink sink);
  console_output(const console_output&) = delete;
  console_output& operator=(const console_output&) = delete;
  ~console_output() = default;

  // Appends the value in decimal, with a leading '-' when negative, and one blank.
  void write_int(std::int32_t value) { write_ints({&value, 1}); }

  // Appends each value as write_int does, in order.
  void write_ints(std::span<const std::int32_t> values);

  // Hands everything buffered to the sink. Returns 0, or the errno value of the first write of
  // this stream that failed.
  int flush();

  // Flushes, and the first time this finds that a write of the stream failed, writes one line
  // "intsort: cannot write standard output: <reason>" to standard error; later calls stay
  // silent. Returns 0, or 1 if any write failed: the exit status a program may take from it.
  [[nodiscard]] int finish();

 private:
  byte_sink sink_;
  std::array<char, BUFFER_SIZE> buffer_{};
  std::size_t size_ = 0;
  int error_ = 0;
  bool failure_reported_ = false;
};

// The console output behind the process's formatted writes: standard output unless a redirection
// is in force. A program learns whether its output reached standard output by calling
// standard_output().finish() (or flush(), for the errno value) once it has written everything,
// and decides its exit status from that; the main run does so before it returns. Whatever is
// still buffered when the process ends normally (a return from main or std::exit) is written
// then, and a failure not yet reported gets its line on standard error, but the exit status is
// the program's: the library never changes it. Its bytes go to descriptor 1 directly, past the
// buffers of printf and std::cout: flush the one before writing with the other, or the two can
// appear out of order.
[[nodiscard]] console_output& standard_output();

// Makes `output` the one standard_output() returns while this object lives, so that routines
// writing the console can be checked in memory; the previous one comes back afterwards.
class scoped_standard_output {
 public:
  explicit scoped_standard_output(console_output& output);
  ~scoped_standard_output();
  scoped_standard_output(const scoped_standard_output&) = delete;
  scoped_standard_output& operator=(const scoped_standard_output&) = delete;

 private:
  console_output* previous_;
};

}  // namespace intsort
