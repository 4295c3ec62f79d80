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

}  // namespace intsort::detail
