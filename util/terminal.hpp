#pragma once

#include <span>

// What the program needs of a terminal, the one place where the platform's calls for it are made.
namespace intsort::detail {

// Whether `descriptor` is a terminal that takes the escape sequences of a redrawn line ("\r", then
// "\033[K" to clear to the end of the line). On Windows, a console (not a file, a pipe or the NUL
// device) that could be switched to take them, as consoles from Windows 10 on can.
[[nodiscard]] bool is_terminal(int descriptor);

// While these bytes are set, an interrupt from the keyboard (Ctrl-C) first writes them to standard
// error and then ends the process as the interrupt would have: by SIGINT, or on Windows as the
// console ends it. The bytes must stay valid until stop_writing_on_interrupt(); one set at a time.
// Where interrupts are ignored (a job started in the background), they stay ignored.
void write_on_interrupt(std::span<const char> bytes);
void stop_writing_on_interrupt();

}  // namespace intsort::detail
