#pragma once

#include <optional>

// The two arguments that the program answers, as console tools do; any other command line is
// ignored by design, and the run is made as without one.
namespace intsort::detail {

// When `first_argument` is exactly "--help" or "--version", writes the usage (what is read and
// written, the exit statuses, where the manual is) or the name and version to standard output,
// as the same bytes on every platform, and returns the exit status: 0, or 1 when the write
// failed, with one line on standard error. Returns nothing for any other argument, having done
// nothing.
[[nodiscard]] std::optional<int> answer_option(const char* first_argument);

// For a command line that the run ignores: when standard input is a terminal, writes one line on
// standard error saying so and that the numbers are read from standard input, since the one who
// typed the arguments would otherwise wait for them to act. Writes nothing when standard input is
// anything else, so that a script's run reads as without them.
void note_ignored_arguments();

}  // namespace intsort::detail
