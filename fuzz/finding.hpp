#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// How a fuzz target reports a finding: it says what differed and aborts, so that libFuzzer keeps
// the input as a crash and the replay program fails.
namespace intsort::fuzzing {

// The bytes of `text` in C notation, so that control and non-ASCII bytes show in a message.
inline std::string escaped(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && c != '\\') {
      shown += c;
    } else {
      std::array<char, 5> code{};
      std::snprintf(code.data(), code.size(), "\\%03o", byte);
      shown += code.data();
    }
  }
  return shown;
}

// Ends the process as a finding: `what` says which rule failed on `input`.
[[noreturn]] inline void report_finding(std::string_view what, std::string_view input) {
  std::fprintf(stderr, "finding: %.*s\ninput [%s]\n", static_cast<int>(what.size()), what.data(),
               escaped(input).c_str());
  std::abort();
}

}  // namespace intsort::fuzzing
