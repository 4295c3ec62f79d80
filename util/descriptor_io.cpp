#include "util/descriptor_io.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <span>

#ifdef _WIN32
#include <fcntl.h>  // _O_BINARY
#include <io.h>     // _read, _write, _setmode
#else
#include <unistd.h>  // read, write
#endif

namespace intsort::detail {
namespace {

// The largest transfer asked of the platform at once; the Windows calls take an unsigned count.
constexpr std::size_t MAX_TRANSFER = 1 << 30;

long transfer_in(int descriptor, char* data, std::size_t size) {
#ifdef _WIN32
  return _read(descriptor, data, static_cast<unsigned>(size));
#else
  return static_cast<long>(::read(descriptor, data, size));
#endif
}

long transfer_out(int descriptor, const char* data, std::size_t size) {
#ifdef _WIN32
  return _write(descriptor, data, static_cast<unsigned>(size));
#else
  return static_cast<long>(::write(descriptor, data, size));
#endif
}

}  // namespace

int read_descriptor(int descriptor, std::span<char> buffer, std::size_t& size) {
  size = 0;
  for (;;) {
    const long count =
        transfer_in(descriptor, buffer.data(), std::min(buffer.size(), MAX_TRANSFER));
    // 0 is the end of the input whatever errno holds: only a failed call sets errno, so what it
    // holds after one that succeeds is left over from some earlier call.
    if (count >= 0) {
      size = static_cast<std::size_t>(count);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

int write_descriptor(int descriptor, std::span<const char> bytes) {
  while (!bytes.empty()) {
    const long count = transfer_out(descriptor, bytes.data(), std::min(bytes.size(), MAX_TRANSFER));
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write that makes no progress would otherwise loop for ever.
    if (count == 0) return EIO;
    bytes = bytes.subspan(static_cast<std::size_t>(count));
  }
  return 0;
}

void set_binary_mode([[maybe_unused]] int descriptor) {
#ifdef _WIN32
  (void)_setmode(descriptor, _O_BINARY);
#endif
}

}  // namespace intsort::detail
