#pragma once

#include <cstdint>
#include <span>

// What the progress line does to a Windows console, apart from the platform's calls, which
// util/terminal.cpp makes: so that it can be tested on any platform, on a console of the test's
// own.
namespace intsort::detail {

// The calls on a console that console_line makes. Plain function pointers: the program's
// console_line is then ready before any code runs, and usable from a console's control handler,
// which runs on a thread of its own.
struct console_calls {
  // Reads the console's mode into `mode`; false, `mode` unchanged, when there is no console.
  bool (*get_mode)(std::uint32_t& mode);
  // Sets the console's mode; false, the mode unchanged, when the console refuses it.
  bool (*set_mode)(std::uint32_t mode);
  // Writes `bytes` on the console as far as it takes them.
  void (*write)(std::span<const char> bytes);
};

// The console's mode while a line redrawn in place shows on it: `needed`, the mode's bits that
// the line's escape sequences need (ENABLE_VIRTUAL_TERMINAL_PROCESSING), on from start() until
// end(), then the mode found at start() again. One line at a time; allocates nothing.
class console_line {
 public:
  constexpr console_line(const console_calls& calls, std::uint32_t needed)
      : calls_(calls), needed_(needed) {}

  // Sets the console's mode with `needed` on and keeps `erasing` for interrupted(), which may
  // run until end(). Returns false, changing nothing, when the console has no mode or refuses
  // one with `needed` on (before Windows 10).
  [[nodiscard]] bool start(std::span<const char> erasing) {
    if (!calls_.get_mode(original_) || !calls_.set_mode(original_ | needed_)) return false;
    erasing_ = erasing;
    return true;
  }

  // Gives the console back the mode that start() found.
  void end() const { (void)calls_.set_mode(original_); }

  // What an interrupt (Ctrl-C) does before it ends the process: writes `erasing` while the
  // console still reads escape sequences, then gives the mode back as end() does, since the
  // console outlives the process.
  void interrupted() const {
    calls_.write(erasing_);
    end();
  }

 private:
  console_calls calls_;
  std::uint32_t needed_;
  std::uint32_t original_ = 0;
  std::span<const char> erasing_;
};

}  // namespace intsort::detail
