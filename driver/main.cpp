// The program's entry: "--help" or "--version" as the first argument is answered; otherwise the
// main run on the process's standard input and output, whose status is the process's, any other
// arguments ignored (and said so at a terminal). Its objects live in main's own storage; their
// heap blocks last until the process ends. A failure that escapes as an exception ends the
// process with status 1 and one line on standard error.
#include <cstddef>
#include <optional>
#include <span>

#include "driver/command_line.hpp"
#include "driver/run_guard.hpp"
#include "intsort/driver/main_run.hpp"

int main(int argc, char** argv) {
  return intsort::detail::run_guarded([argc, argv] {
    const std::span arguments(argv, static_cast<std::size_t>(argc));
    if (arguments.size() > 1) {
      if (const std::optional<int> status = intsort::detail::answer_option(arguments[1]))
        return *status;
      intsort::detail::note_ignored_arguments();
    }
    intsort::main_run_objects objects{};
    return intsort::main_run(objects);
  });
}
