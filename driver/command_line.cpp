/*
 * Answers the help and version options on standard output and puts the notice about ignored
 * arguments on standard error. Both answers pass through one writer that turns a failed write into
 * status 1, so the caller gets either a finished exit status or nothing, which tells it to go on
 * with its run.
 */
#include "driver/command_line.hpp"

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "intsort/version.hpp"
#include "util/descriptor_io.hpp"
#include "util/diagnostics.hpp"

namespace intsort::detail {
namespace {

// The ending is chosen at compile time, as interruption and the manual's place differ on Windows;
// the statuses 0 and 1 above it are common to both.
constexpr std::string_view USAGE =
    "Usage: intsort [-h | --help | --version] < numbers\n"
    "Reads a count and then that many integers from standard input, sorts them\n"
    "ascending, and writes to standard output every sorted value, the first half of\n"
    "them again, and 16, each followed by one blank. Any other argument is ignored,\n"
    "file names too: intsort < FILE sorts the numbers in FILE.\n"
    "\n"
    "INTSORT_THREADS=N in the environment sorts on up to N threads, 0 for as many\n"
    "as the process may use; one thread otherwise. The output is the same.\n"
    "\n"
    "Exit status: 0 after a completed run, whatever the input; 1 for a refused\n"
    "count, or when standard input cannot be read, standard output cannot be\n"
    "written or memory runs out, with one line on standard error. Ctrl-C ends a\n"
#ifdef _WIN32
    "run as Windows ends a console program, with 0xC000013A (-1073741510 in cmd).\n"
    "\n"
    "The manual: README.md, beside intsort.exe.\n";
#else
    "run by SIGINT, which the shell reports as 130; the reader of the output\n"
    "going away raises SIGPIPE, 141, and SIGTERM gives 143.\n"
    "\n"
    "The manual: man intsort.\n";
#endif

int write_answer(std::string_view text) {
  // The same bytes as elsewhere: Windows would otherwise write each line feed as CR LF.
  set_binary_mode(1);
  if (const int error = write_descriptor(1, std::span<const char>(text.data(), text.size()));
      error != 0) {
    report_output_failure(error);
    return 1;
  }
  return 0;
}

}  // namespace

std::optional<int> answer_option(const char* first_argument) {
  // The pointer must not be null, since the view measures the text up to its terminating zero.
  // Whole strings are compared, so "--help=x" matches nothing.
  const std::string_view argument(first_argument);
  // -h too, since it is what most users try first.
  if (argument == "--help" || argument == "-h") return write_answer(USAGE);
  // The joined string is a temporary that lives until write_answer has returned, so the view of it
  // stays valid.
  if (argument == "--version") return write_answer(std::string("intsort ") + VERSION + "\n");
  return std::nullopt;
}

void note_ignored_arguments() {
  std::fputs("intsort: arguments are ignored; intsort reads standard input (intsort < FILE)\n",
             stderr);
}

}  // namespace intsort::detail
