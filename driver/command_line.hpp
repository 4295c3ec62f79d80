#pragma once

#include <optional>

// The two arguments that the program answers, as console tools do; any other command line is
// ignored by design, and the run is made as without one.
namespace intsort::detail {

// When `first_argument` is exactly "--help" (or "-h") or "--version", writes the usage (what is
// read and written, the exit statuses, where the manual is) or the name and version to standard
// output, as the same bytes on every platform, and returns the exit status: 0, or 1 when the
// write failed, with one line on standard error. Returns nothing for any other argument, having
// done nothing.
[[nodiscard]] std::optional<int> answer_option(const char* first_argument);

// For a command line that the run ignores: writes one line on standard error saying so, and that
// the numbers are read from standard input, with `intsort < FILE` as the way to sort a file.
// Always, at a terminal or not: a script that passes a file name would otherwise take the run on
// empty input for the file's result. Standard output and the exit status stay as without them.
void note_ignored_arguments();

}  // namespace intsort::detail
