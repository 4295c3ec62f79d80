#include "driver/progress_line.hpp"

#include <algorithm>  // std::clamp, std::ranges::find_if
#include <array>
#include <cctype>  // std::toupper
#include <cstddef>
#include <cstdio>   // std::snprintf
#include <cstdlib>  // std::getenv
#include <new>      // std::bad_alloc
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "util/terminal.hpp"

namespace intsort::detail {
namespace {

// "12 s", "4 min 05 s" or "2 h 07 min": as precise as a reader of a moving estimate needs.
std::string duration_text(std::int64_t seconds) {
  std::array<char, 32> text{};
  if (seconds < 60) {
    (void)std::snprintf(text.data(), text.size(), "%lld s", static_cast<long long>(seconds));
  } else if (seconds < 3600) {
    (void)std::snprintf(text.data(), text.size(), "%lld min %02lld s",
                        static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
  } else {
    (void)std::snprintf(text.data(), text.size(), "%lld h %02lld min",
                        static_cast<long long>(seconds / 3600),
                        static_cast<long long>(seconds / 60 % 60));
  }
  return text.data();
}

std::int64_t whole_seconds(progress_line::clock::duration duration) {
  return std::chrono::duration_cast<std::chrono::seconds>(duration).count();
}

// How the sort runs, in the user's words: "on 8 threads, AVX2".
std::string run_text(const sort_run& run) {
  std::string text =
      run.threads == 1 ? "on one thread, " : "on " + std::to_string(run.threads) + " threads, ";
  switch (run.set) {
    case instruction_set::portable:
      return text + "no vector instructions";
    case instruction_set::avx512:
      return text + "AVX-512";
    default:
      for (const char* letter = name(run.set); *letter != '\0'; ++letter)
        text += static_cast<char>(std::toupper(static_cast<unsigned char>(*letter)));
      return text;
  }
}

// The widest wording that fits in `room` columns, or the narrowest cut to fit. `left` is empty
// when there is no estimate, `how` when the sort does not say how it runs; how it runs goes
// before the time spent.
std::string fitted_text(const std::string& how, const std::string& percent,
                        const std::string& spent, const std::string& left, std::size_t room) {
  const std::string estimate = left.empty() ? "" : ", about " + left + " left";
  const std::string plain =
      "intsort: sorting, " + percent + " done, " + spent + " spent" + estimate;
  const std::string running = "intsort: sorting " + how + ", " + percent + " done";
  const std::array<std::string, 5> wordings = {
      how.empty() ? plain : running + ", " + spent + " spent" + estimate,
      how.empty() ? plain : running + estimate,
      plain,
      "intsort: " + percent + " done" + estimate,
      percent + " done" + (left.empty() ? "" : ", " + left + " left"),
  };
  const auto fitting = std::ranges::find_if(
      wordings, [room](const std::string& text) { return text.size() <= room; });
  return fitting != wordings.end() ? *fitting : wordings.back().substr(0, room);
}

// Back to the start of the line, then clear to its end.
constexpr std::string_view ERASING = "\r\033[K";

// A terminal that calls itself "dumb" (an editor's shell buffer, say) takes "\r" but shows the
// escape sequence that clears the line as text: it gets no line at all, as from other tools.
bool can_clear_lines() {
  const char* type = std::getenv("TERM");
  return type == nullptr || std::string_view(type) != "dumb";
}

progress_line::terminal standard_error_terminal() {
  if (!is_terminal(2) || !can_clear_lines()) return {};
  return {
      [](std::span<const char> bytes) { return write_line(bytes); },
      [] { return terminal_columns(2); },
      [] { return in_terminal_foreground(2); },
  };
}

}  // namespace

progress_line::progress_line(std::function<clock::time_point()> now)
    : terminal_(standard_error_terminal()),
      now_(std::move(now)),
      on_standard_error_(true),
      start_(now_()),
      pace_from_(start_),
      next_redraw_(start_ + QUIET) {}

progress_line::progress_line(terminal where, std::function<clock::time_point()> now)
    : terminal_(std::move(where)),
      now_(std::move(now)),
      on_standard_error_(false),
      start_(now_()),
      pace_from_(start_),
      next_redraw_(start_ + QUIET) {}

progress_line::~progress_line() { erase(); }

void progress_line::input_read() {
  const std::lock_guard<std::mutex> hold(lock_);
  pace_from_ = now_();
  // Once erased, the line draws on its own no more.
  if (!terminal_.write || !on_standard_error_ || redrawer_.joinable() || stopping_) return;
  try {
    redrawer_ = std::thread([this] { redraw_on_time(); });
  } catch (const std::system_error&) {
    // No thread to be had: the line is drawn at show() alone.
  }
}

void progress_line::show(std::int64_t done, std::int64_t total, std::optional<sort_run> run) {
  const std::lock_guard<std::mutex> hold(lock_);
  progress_ = {done, total, run};
  redraw_if_due(now_());
}

void progress_line::redraw_on_time() noexcept {
  std::unique_lock<std::mutex> hold(lock_);
  // A console that refuses the line leaves nothing to draw on.
  while (!stopping_ && terminal_.write) {
    const clock::time_point now = now_();
    redraw_if_due(now);
    // Until the next redraw is due, and at most a REDRAW, since show() may move it; woken early
    // only to stop.
    const clock::duration wait = std::clamp(next_redraw_ - now, clock::duration::zero(), REDRAW);
    (void)stop_asked_.wait_for(hold, wait, [this] { return stopping_; });
  }
}

void progress_line::redraw_if_due(clock::time_point now) noexcept {
  if (!terminal_.write || now < next_redraw_) return;
  next_redraw_ = now + REDRAW;
  // A job in the background leaves the terminal to the one in front; brought back, it draws again.
  try {
    if (terminal_.in_foreground()) draw(now);
  } catch (const std::bad_alloc&) {
    // The line is redrawn when it is next due, where memory may be had again.
  }
}

void progress_line::draw(clock::time_point now) {
  const auto [done, total, run] = progress_;
  const auto percent = static_cast<int>(total > 0 ? done * 100 / total : 0);
  std::string left;
  if (done > 0 && done < total) {
    // The passes are alike: each compare-exchange left takes as long as one made since the input
    // was read, which is when the sort's work began.
    const auto seconds_left = std::chrono::ceil<std::chrono::seconds>(
        (now - pace_from_) * static_cast<double>(total - done) / static_cast<double>(done));
    // Rounded up: "about 0 s left" would say that the sort is over.
    left = duration_text(seconds_left.count());
  }
  const int columns = terminal_.columns();
  const auto room = static_cast<std::size_t>((columns > 0 ? columns : DEFAULT_COLUMNS) - 1);
  // Redrawn over the old text: back to the start, the new text, the rest of the old one cleared.
  std::string line = "\r";
  line += fitted_text(run ? run_text(*run) : std::string(), std::to_string(percent) + "%",
                      duration_text(whole_seconds(now - start_)), left, room);
  line += "\033[K";
  if (!shown_ && on_standard_error_ && !start_line(ERASING)) {
    // A console that cannot take the line's escape sequences: no line at all.
    terminal_ = {};
    return;
  }
  (void)terminal_.write(line);
  shown_ = true;
}

void progress_line::erase() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  stop_asked_.notify_all();
  if (redrawer_.joinable()) redrawer_.join();
  const std::lock_guard<std::mutex> hold(lock_);
  if (!shown_) return;
  if (terminal_.in_foreground()) (void)terminal_.write(ERASING);
  if (on_standard_error_) end_line();
  shown_ = false;
}

}  // namespace intsort::detail
