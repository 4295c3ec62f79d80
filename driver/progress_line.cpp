#include "driver/progress_line.hpp"

#include <algorithm>  // std::ranges::find_if
#include <array>
#include <cstddef>
#include <cstdio>   // std::snprintf
#include <cstdlib>  // std::getenv
#include <string>
#include <string_view>
#include <utility>

#include "util/descriptor_io.hpp"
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

// The widest wording that fits in `room` columns, or the narrowest cut to fit. `left` is empty
// when there is no estimate.
std::string fitted_text(const std::string& percent, const std::string& spent,
                        const std::string& left, std::size_t room) {
  const bool estimated = !left.empty();
  const std::array<std::string, 3> wordings = {
      "intsort: sorting, " + percent + " done, " + spent + " spent" +
          (estimated ? ", about " + left + " left" : ""),
      "intsort: " + percent + " done" + (estimated ? ", about " + left + " left" : ""),
      percent + " done" + (estimated ? ", " + left + " left" : ""),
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
      [](std::span<const char> bytes) { return write_descriptor(2, bytes); },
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
      next_redraw_(start_ + QUIET) {}

progress_line::progress_line(terminal where, std::function<clock::time_point()> now)
    : terminal_(std::move(where)),
      now_(std::move(now)),
      on_standard_error_(false),
      start_(now_()),
      next_redraw_(start_ + QUIET) {}

progress_line::~progress_line() { erase(); }

void progress_line::show(std::int64_t done, std::int64_t total) {
  if (!terminal_.write) return;
  const clock::time_point now = now_();
  if (now < next_redraw_) return;
  next_redraw_ = now + REDRAW;
  // A job in the background leaves the terminal to the one in front; brought back, it draws again.
  if (terminal_.in_foreground()) draw(done, total, now);
}

void progress_line::draw(std::int64_t done, std::int64_t total, clock::time_point now) {
  const clock::duration spent = now - start_;
  const auto percent = static_cast<int>(total > 0 ? done * 100 / total : 100);
  std::string left;
  if (done > 0 && done < total) {
    // The passes are alike: each compare-exchange left takes as long as one made.
    const auto seconds_left = std::chrono::ceil<std::chrono::seconds>(
        spent * static_cast<double>(total - done) / static_cast<double>(done));
    // Rounded up: "about 0 s left" would say that the sort is over.
    left = duration_text(seconds_left.count());
  }
  const int columns = terminal_.columns();
  const auto room = static_cast<std::size_t>((columns > 0 ? columns : DEFAULT_COLUMNS) - 1);
  // Redrawn over the old text: back to the start, the new text, the rest of the old one cleared.
  std::string line = "\r";
  line +=
      fitted_text(std::to_string(percent) + "%", duration_text(whole_seconds(spent)), left, room);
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
  if (!shown_) return;
  if (terminal_.in_foreground()) (void)terminal_.write(ERASING);
  if (on_standard_error_) end_line();
  shown_ = false;
}

}  // namespace intsort::detail
