#pragma once

#include <span>

// What the program needs of a terminal, the one place where the platform's calls for it are made.
namespace intsort::detail {

// Whether `descriptor` is a terminal; on Windows, a console (not a file, a pipe or the NUL
// device). Only asks: the terminal is left as it was.
[[nodiscard]] bool is_terminal(int descriptor);

// The width in columns of the terminal behind `descriptor` now (on Windows, of the console's
// window), or 0 when it cannot be told. Asked anew each time: the user may resize the window.
[[nodiscard]] int terminal_columns(int descriptor);

// Whether the process may draw on the terminal behind `descriptor` now: false only while that
// terminal is the process's controlling one and another process group holds its foreground (a
// job in the background, whose drawing would land on the shell's command line). Always true on
// Windows, whose consoles have no background jobs.
[[nodiscard]] bool in_terminal_foreground(int descriptor);

// Readies standard error's terminal for a line redrawn in place until end_line(). On Windows,
// turns on the console's virtual-terminal mode, which the line's escape sequences need; returns
// false, changing nothing, when the console cannot take it (before Windows 10). Elsewhere always
// true.
//
// Until end_line(), an interrupt from the keyboard (SIGINT; Ctrl-C on Windows), a request to end
// (SIGTERM) and a stop from the keyboard (SIGTSTP) first write `erasing` to standard error, when
// the process is in its terminal's foreground, then take the course they would have taken
// without the line: the caller's handler runs, or the default action ends or stops the process;
// Windows gets its console's mode back before the process ends. A signal ignored at the start
// stays ignored and writes nothing. `erasing` must stay valid until end_line(); one line at a time.
[[nodiscard]] bool start_line(std::span<const char> erasing);

// Gives back what start_line changed: the signals' actions and the console's mode as they were.
void end_line();

// Writes `bytes` of the line to standard error as write_descriptor does (0, or the errno value of
// the write that failed), but never between a signal's erasing and the stop or end that follows
// it: while a signal erases and takes its course the bytes are dropped, and a signal that comes
// while they are written erases after them. The line's signals are blocked on the calling thread
// meanwhile.
[[nodiscard]] int write_line(std::span<const char> bytes);

}  // namespace intsort::detail
