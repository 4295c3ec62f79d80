#include "util/terminal.hpp"

#ifdef _WIN32
#include <io.h>  // _get_osfhandle, _write
#include <windows.h>
#else
#include <unistd.h>  // isatty, write

#include <csignal>
#endif

namespace intsort::detail {
namespace {

// What an interrupt writes. Set before the handler is installed and cleared after it is removed,
// so the handler only ever reads a complete pair.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
const char* interrupt_bytes = nullptr;
std::size_t interrupt_size = 0;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

#ifdef _WIN32
// Runs on a thread of its own; returning FALSE hands the event on to the console's own handler,
// which ends the process.
BOOL WINAPI on_console_event(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    (void)_write(2, interrupt_bytes, static_cast<unsigned>(interrupt_size));
  }
  return FALSE;
}
#else
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
struct sigaction previous_action {};

void on_interrupt(int signal_number) {
  // write is safe in a signal handler; nothing can be done if it fails.
  if (::write(2, interrupt_bytes, interrupt_size) < 0) {
    // The line stays; the interrupt ends the run all the same.
  }
  ::signal(signal_number, SIG_DFL);
  (void)::raise(signal_number);
}
#endif

}  // namespace

bool is_terminal(int descriptor) {
#ifdef _WIN32
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the runtime hands the handle out as an integer
  const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  DWORD mode = 0;
  return GetConsoleMode(console, &mode) != 0 &&
         SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
#else
  return ::isatty(descriptor) == 1;
#endif
}

void write_on_interrupt(std::span<const char> bytes) {
  interrupt_bytes = bytes.data();
  interrupt_size = bytes.size();
#ifdef _WIN32
  (void)SetConsoleCtrlHandler(on_console_event, TRUE);
#else
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  (void)sigaction(SIGINT, &action, &previous_action);
  if (previous_action.sa_handler == SIG_IGN) (void)sigaction(SIGINT, &previous_action, nullptr);
#endif
}

void stop_writing_on_interrupt() {
#ifdef _WIN32
  (void)SetConsoleCtrlHandler(on_console_event, FALSE);
#else
  (void)sigaction(SIGINT, &previous_action, nullptr);
#endif
  interrupt_bytes = nullptr;
  interrupt_size = 0;
}

}  // namespace intsort::detail
