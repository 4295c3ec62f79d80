#pragma once

// The program's messages on standard error: one line each, for the faults that end a run with
// status 1, and the note on input in which reads found no number.
#include <cstdint>
#include <string>
#include <string_view>

namespace intsort::detail {

// The note for a run in which `missed` of its `reads` found no number, the first at byte
// `position` of the input, where `text` (what was buffered there, maybe empty at the end of the
// input) begins: how many, where, a few bytes of the text made printable, and for a byte-order
// mark at the start what it is and how to save the file without one. One line, with its line
// feed.
[[nodiscard]] std::string unread_numbers_note(std::uint64_t missed, std::uint64_t reads,
                                              std::uint64_t position, std::string_view text);
void report_unread_numbers(std::uint64_t missed, std::uint64_t reads, std::uint64_t position,
                           std::string_view text);

// The line for a count whose values cannot be stored, `typed` its text as read (empty where it
// is not at hand): beyond MAX_BLOCK_COUNT, the most a block whose byte size fits in 32 bits
// holds, which it names; or a block that the heap refused, with the memory asked for. The count
// is named as typed, since a count beyond the 32-bit range saturates. With its line feed.
[[nodiscard]] std::string refused_count_note(std::int32_t count, std::string_view typed);
void report_refused_count(std::int32_t count, std::string_view typed = {});

// Standard output could not be written; `error` is the errno value of the failed write.
void report_output_failure(int error);

// Standard input could not be read; `error` is the errno value of the failed read.
void report_input_failure(int error);

// The heap could not supply a block that the run needs.
void report_memory_exhausted();

// The run failed in a way that the program does not name; `reason` is the failure's own text.
void report_unexpected_failure(const char* reason);

}  // namespace intsort::detail
