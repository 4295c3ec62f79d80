#pragma once

#include <cstddef>
#include <span>

// Unbuffered reads and writes of the process's file descriptors (0, 1, 2), the one place where the
// platform's own calls are made.
namespace intsort::detail {

// Reads what is available, up to buffer.size() bytes, waiting only while nothing is. Returns the
// number of bytes read: 0 at the end of the input and on a read error.
[[nodiscard]] std::size_t read_descriptor(int descriptor, std::span<char> buffer);

// Writes all of `bytes`. Returns 0, or the errno value of the write that failed.
[[nodiscard]] int write_descriptor(int descriptor, std::span<const char> bytes);

// Makes reads of `descriptor` deliver its bytes exactly as sent. Windows starts the standard
// descriptors in text mode, where a read drops the carriage return of each CR LF pair, ends the
// input at byte 0x1A, and, when its last byte is a carriage return, waits for one more byte to see
// whether a line feed follows. Elsewhere descriptors are always binary and nothing changes.
void set_binary_mode(int descriptor);

}  // namespace intsort::detail
