#pragma once

#include <cstddef>
#include <span>

// Unbuffered reads and writes of the process's file descriptors (0, 1, 2), the one place where the
// platform's own calls are made.
namespace intsort::detail {

// Reads what is available, up to buffer.size() bytes, waiting only while nothing is, and stores
// the number of bytes read in `size`: 0 at the end of the input. Returns 0, or the errno value of
// the read that failed (`size` is then 0). A read interrupted by a signal is made again.
[[nodiscard]] int read_descriptor(int descriptor, std::span<char> buffer, std::size_t& size);

// Writes all of `bytes`, going on after a write that took only some of them, and after one
// interrupted by a signal. Returns 0, or the errno value of the write that failed: EAGAIN for a
// non-blocking descriptor that cannot take more, which is not waited on.
[[nodiscard]] int write_descriptor(int descriptor, std::span<const char> bytes);

// Makes reads of `descriptor` deliver its bytes exactly as sent. Windows starts the standard
// descriptors in text mode, where a read drops the carriage return of each CR LF pair, ends the
// input at byte 0x1A, and, when its last byte is a carriage return, waits for one more byte to see
// whether a line feed follows. Elsewhere descriptors are always binary and nothing changes.
void set_binary_mode(int descriptor);

}  // namespace intsort::detail
