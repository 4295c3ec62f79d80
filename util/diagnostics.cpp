/*
 * Composes the program's one-line messages and writes them to standard error. The two longer ones,
 * for reads that found no number and for a count that cannot be stored, are built as strings by
 * one function and written by a matching report function. The other reports format a fixed
 * sentence directly.
 */
#include "util/diagnostics.hpp"

#include <array>
#include <cstdio>
#include <cstring>  // std::strerror

#include "intsort/util/int_block.hpp"

namespace intsort::detail {
namespace {

// The most bytes of the text a note shows.
constexpr std::size_t SHOWN_BYTES = 16;

// `text` between quotes, as C writes a string: printable ASCII as it is, the rest escaped.
std::string quoted(std::string_view text) {
  std::string shown = "\"";
  for (const char c : text.substr(0, SHOWN_BYTES)) {
    // Where plain char is signed, byte 0xEF would reach %02X as a negative int, print as FFFFFFEF
    // and be cut to FF by the array.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      shown += '\\';
      shown += c;
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      // Room for the backslash, the x, two hex digits and the terminating null.
      std::array<char, 5> escape{};
      (void)std::snprintf(escape.data(), escape.size(), "\\x%02X", byte);
      shown += escape.data();
    }
  }
  // The dots stand outside the closing quote, so they cannot be taken for input.
  return shown + (text.size() > SHOWN_BYTES ? "\"..." : "\"");
}

// What a byte-order mark at the start of the input is, and how to do without it; empty for none.
std::string_view byte_order_mark_advice(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) {
    return ": the input begins with a UTF-8 byte-order mark; save it as UTF-8 without one, or as "
           "ASCII";
  }
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
    return ": the input is UTF-16, as Windows PowerShell 5.1's > writes; save it as UTF-8 or "
           "ASCII (Out-File -Encoding ascii), or write it from cmd.exe";
  }
  return {};
}

}  // namespace

// With 2 of 3 reads missed, position 2 and text x, the note says: 2 of 3 reads found no number;
// the first stopped at byte 2, at "x".
std::string unread_numbers_note(std::uint64_t missed, std::uint64_t reads, std::uint64_t position,
                                std::string_view text) {
  std::string note = "intsort: " + std::to_string(missed) + " of " + std::to_string(reads) +
                     (reads == 1 ? " read" : " reads") +
                     " found no number; the first stopped at byte " + std::to_string(position);
  note += text.empty() ? std::string(", at the end of the input") : ", at " + quoted(text);
  // The same bytes further into the input are no byte-order mark and are only quoted.
  if (position == 0) note += byte_order_mark_advice(text);
  return note + "\n";
}

void report_unread_numbers(std::uint64_t missed, std::uint64_t reads, std::uint64_t position,
                           std::string_view text) {
  (void)std::fputs(unread_numbers_note(missed, reads, position, text).c_str(), stderr);
}

std::string refused_count_note(std::int32_t count, std::string_view typed) {
  // A typed 3000000000 comes with a count of 2147483647, which would be misleading to show.
  const std::string shown = typed.empty() ? std::to_string(count) : std::string(typed);
  if (count > MAX_BLOCK_COUNT) {
    return "intsort: cannot sort " + shown + " values: the most it takes is " +
           std::to_string(MAX_BLOCK_COUNT) + "\n";
  }
  // Rounded up: a refused block is never named smaller than it is.
  const std::uint64_t kibibytes =
      (std::uint64_t{4} * static_cast<std::uint32_t>(count) + 1023) / 1024;
  // For 1000 values, 4000 + 1023 divided by 1024 gives 4 KiB, where plain division would give 3.
  // The product is taken in 64 bits, so four times a large count does not wrap.
  return "intsort: cannot allocate memory for " + shown + " values (" + std::to_string(kibibytes) +
         " KiB)\n";
}

void report_refused_count(std::int32_t count, std::string_view typed) {
  (void)std::fputs(refused_count_note(count, typed).c_str(), stderr);
}

// The caller passes the errno value it kept from the failed write, so calls made in between cannot
// change the reason shown.
void report_output_failure(int error) {
  std::fprintf(stderr, "intsort: cannot write standard output: %s\n", std::strerror(error));
}

void report_input_failure(int error) {
  std::fprintf(stderr, "intsort: cannot read standard input: %s\n", std::strerror(error));
}

void report_memory_exhausted() { std::fprintf(stderr, "intsort: cannot allocate memory\n"); }

void report_unexpected_failure(const char* reason) {
  std::fprintf(stderr, "intsort: cannot finish the run: %s\n", reason);
}

}  // namespace intsort::detail
