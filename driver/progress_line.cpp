#include "driver/progress_line.hpp"

#include <array>
#include <cstdio>  // std::snprintf
#include <string>
#include <string_view>
#include <utility>

#include "util/descriptor_io.hpp"
#include "util/terminal.hpp"

namespace intsort {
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

// Back to the start of the line, then clear to its end.
constexpr std::string_view ERASING = "\r\033[K";

}  // namespace

progress_line::progress_line()
    : sink_(detail::is_terminal(2) ? byte_sink([](std::span<const char> bytes) {
        return detail::write_descriptor(2, bytes);
      })
                                   : byte_sink()),
      now_(clock::now),
      erased_by_interrupt_(true),
      start_(now_()) {}

progress_line::progress_line(byte_sink sink, std::function<clock::time_point()> now)
    : sink_(std::move(sink)), now_(std::move(now)), erased_by_interrupt_(false), start_(now_()) {}

progress_line::~progress_line() { erase(); }

void progress_line::show(std::int64_t done, std::int64_t total) {
  if (!sink_) return;
  const clock::time_point now = now_();
  if (now - start_ < QUIET || (shown_ && now - drawn_at_ < REDRAW)) return;
  draw(done, total, now);
}

void progress_line::draw(std::int64_t done, std::int64_t total, clock::time_point now) {
  const clock::duration spent = now - start_;
  const auto percent = static_cast<int>(total > 0 ? done * 100 / total : 100);
  std::string text = "intsort: sorting, " + std::to_string(percent) + "% done, " +
                     duration_text(whole_seconds(spent)) + " spent";
  if (done > 0 && done < total) {
    // The passes are alike: each compare-exchange left takes as long as one made.
    const auto left = std::chrono::ceil<std::chrono::seconds>(
        spent * static_cast<double>(total - done) / static_cast<double>(done));
    // Rounded up: "about 0 s left" would say that the sort is over.
    text += ", about " + duration_text(left.count()) + " left";
  }
  // Redrawn over the old text: back to the start, the new text, the rest of the old one cleared.
  const std::string line = "\r" + text + "\033[K";
  if (!shown_ && erased_by_interrupt_) detail::write_on_interrupt(ERASING);
  (void)sink_(line);
  shown_ = true;
  drawn_at_ = now;
}

void progress_line::erase() {
  if (!shown_) return;
  (void)sink_(ERASING);
  if (erased_by_interrupt_) detail::stop_writing_on_interrupt();
  shown_ = false;
}

}  // namespace intsort
