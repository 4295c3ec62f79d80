#include "util/terminal.hpp"

#include "util/descriptor_io.hpp"
#include "util/line_guard.hpp"

#ifdef _WIN32
#include <io.h>  // _get_osfhandle, _write
#include <windows.h>

#include <cstdint>

#include "util/console_line.hpp"
#else
#include <sys/ioctl.h>  // ioctl, TIOCGWINSZ
#include <unistd.h>     // isatty, write, tcgetpgrp, getpgrp

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#endif

namespace intsort::detail {
namespace {

// The line's writers and the erasing of a signal that ends or stops the process, kept apart.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
line_guard guard;

#ifdef _WIN32
HANDLE console_of(int descriptor) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the runtime hands the handle out as an integer
  return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

// Standard error's console, as console_line reaches it.
constexpr console_calls ERROR_CONSOLE = {
    [](std::uint32_t& mode) {
      DWORD found = 0;
      if (GetConsoleMode(console_of(2), &found) == 0) return false;
      mode = found;
      return true;
    },
    [](std::uint32_t mode) { return SetConsoleMode(console_of(2), mode) != 0; },
    [](std::span<const char> bytes) {
      (void)_write(2, bytes.data(), static_cast<unsigned>(bytes.size()));
    },
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
console_line error_console_line(ERROR_CONSOLE, ENABLE_VIRTUAL_TERMINAL_PROCESSING);

// Runs on a thread of its own; returning FALSE hands the event on to the console's own handler,
// which ends the process.
BOOL WINAPI on_console_event(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    guard.hold();
    error_console_line.interrupted();
  }
  return FALSE;
}
#else
// What a signal writes before it takes its course: published before the handlers are installed
// and withdrawn after they are removed. The handler may run on any of the sort's threads, so it
// reaches the text through one atomic pointer that it can read there, whole or null.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
std::span<const char> erasing_text;
std::atomic<const std::span<const char>*> erasing_in_force = nullptr;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)
static_assert(std::atomic<const std::span<const char>*>::is_always_lock_free,
              "a signal handler may read only lock-free atomics");

// The signals that end or stop a run from outside while the line shows. A signal's saved action
// and line_action, which its handler reads, are written before that handler is installed.
constexpr std::array<int, 3> LINE_SIGNALS = {SIGINT, SIGTERM, SIGTSTP};

sigset_t line_signals() {
  sigset_t signals{};
  sigemptyset(&signals);
  for (const int signal_number : LINE_SIGNALS) sigaddset(&signals, signal_number);
  return signals;
}
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
std::array<struct sigaction, LINE_SIGNALS.size()> previous_actions{};
std::array<bool, LINE_SIGNALS.size()> caught{};
struct sigaction line_action {};
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

std::size_t slot_of(int signal_number) {
  std::size_t slot = 0;
  while (LINE_SIGNALS[slot] != signal_number) ++slot;
  return slot;
}

void on_line_signal(int signal_number) {
  const int saved_errno = errno;
  // write, tcgetpgrp, getpgrp, sigaction, raise and pthread_sigmask are safe in a signal handler.
  const std::span<const char>* text = erasing_in_force.load(std::memory_order_acquire);
  // No thread draws the line again before the signal has taken its course: one that is drawing
  // it now finishes first, and the erasing follows.
  guard.hold();
  if (text != nullptr && in_terminal_foreground(2) && ::write(2, text->data(), text->size()) < 0) {
    // The line stays; the signal takes its course all the same.
  }
  // The signal is delivered again under the action it would have met without the line, here
  // rather than after the return, so that a stop happens before the line's action comes back.
  // While its handler runs the signal is blocked: raise leaves it pending and returns, and it is
  // delivered as the mask lets it through, which ends or stops the process there, or runs the
  // caller's handler.
  (void)sigaction(signal_number, &previous_actions[slot_of(signal_number)], nullptr);
  sigset_t own{};
  sigemptyset(&own);
  sigaddset(&own, signal_number);
  (void)::raise(signal_number);
  // cppcheck-suppress unreachableCode ; raise returns: the signal is blocked here
  // The mask is this thread's: in a process with threads, sigprocmask's effect is unspecified.
  (void)pthread_sigmask(SIG_UNBLOCK, &own, nullptr);
  // Still running: continued after a stop, or the caller's handler returned. The line may be
  // drawn again, so its action stays.
  (void)sigaction(signal_number, &line_action, nullptr);
  guard.release();
  errno = saved_errno;
}
#endif

}  // namespace

bool is_terminal(int descriptor) {
#ifdef _WIN32
  DWORD mode = 0;
  return GetConsoleMode(console_of(descriptor), &mode) != 0;
#else
  return ::isatty(descriptor) == 1;
#endif
}

int terminal_columns(int descriptor) {
#ifdef _WIN32
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(console_of(descriptor), &info) == 0) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
#else
  winsize size{};
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): ioctl is the only way to ask
  if (::ioctl(descriptor, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
#endif
}

bool in_terminal_foreground([[maybe_unused]] int descriptor) {
#ifdef _WIN32
  return true;
#else
  // A terminal that is not the controlling one (or none) fails the question: nothing tells
  // that another job owns it, so the line is drawn.
  const pid_t foreground = ::tcgetpgrp(descriptor);
  return foreground < 0 || foreground == ::getpgrp();
#endif
}

bool start_line(std::span<const char> erasing) {
#ifdef _WIN32
  if (!error_console_line.start(erasing)) return false;
  (void)SetConsoleCtrlHandler(on_console_event, TRUE);
#else
  erasing_text = erasing;
  erasing_in_force.store(&erasing_text, std::memory_order_release);
  line_action.sa_handler = on_line_signal;
  line_action.sa_flags = SA_RESTART;
  // One signal's erase and course at a time.
  line_action.sa_mask = line_signals();
  for (std::size_t slot = 0; slot < LINE_SIGNALS.size(); ++slot) {
    (void)sigaction(LINE_SIGNALS[slot], nullptr, &previous_actions[slot]);
    // Ignored by whoever started the process (nohup, a background job of a shell without job
    // control): the signal must change nothing, not even the screen.
    caught[slot] = previous_actions[slot].sa_handler != SIG_IGN;
    if (caught[slot]) (void)sigaction(LINE_SIGNALS[slot], &line_action, nullptr);
  }
#endif
  return true;
}

void end_line() {
#ifdef _WIN32
  (void)SetConsoleCtrlHandler(on_console_event, FALSE);
  error_console_line.end();
#else
  for (std::size_t slot = 0; slot < LINE_SIGNALS.size(); ++slot) {
    if (caught[slot]) (void)sigaction(LINE_SIGNALS[slot], &previous_actions[slot], nullptr);
  }
  erasing_in_force.store(nullptr, std::memory_order_release);
#endif
}

int write_line(std::span<const char> bytes) {
#ifdef _WIN32
  if (!guard.begin_writing()) return 0;
  const int error = write_descriptor(2, bytes);
  guard.end_writing();
  return error;
#else
  // A signal's handler waits for the writers to end: it must not run on this thread meanwhile.
  const sigset_t signals = line_signals();
  sigset_t before{};
  (void)pthread_sigmask(SIG_BLOCK, &signals, &before);
  int error = 0;
  if (guard.begin_writing()) {
    error = write_descriptor(2, bytes);
    guard.end_writing();
  }
  (void)pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return error;
#endif
}

}  // namespace intsort::detail
