#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "intsort/util/console_input.hpp"
#include "intsort/util/console_output.hpp"

namespace intsort::testing {

// Failures for a memory_console to show, as errno values; 0 for none.
struct console_faults {
  int read_error = 0;   // reported by the source in place of the end of the input
  int write_error = 0;  // returned by every write of standard output, whose bytes are dropped
};

// Serves standard input from a string and collects standard output in memory while it lives.
// The source hands out at most `chunk` bytes a call, so that reads which span buffer refills can
// be exercised with small chunks.
class memory_console {
 public:
  static constexpr std::size_t ALL = std::numeric_limits<std::size_t>::max();

  explicit memory_console(std::string input, std::size_t chunk = ALL, console_faults faults = {})
      : input_text_(std::move(input)),
        chunk_(chunk),
        input_(std::make_unique<console_input>([this, faults](std::span<char> buffer) {
          const std::size_t count =
              std::min({buffer.size(), chunk_, input_text_.size() - handed_out_});
          input_text_.copy(buffer.data(), count, handed_out_);
          handed_out_ += count;
          return source_read{count, count == 0 ? faults.read_error : 0};
        })),
        output_(std::make_unique<console_output>([this, faults](std::span<const char> bytes) {
          if (faults.write_error == 0) written_.append(bytes.data(), bytes.size());
          return faults.write_error;
        })),
        input_guard_(*input_),
        output_guard_(*output_) {}

  // Everything written so far.
  [[nodiscard]] std::string output() {
    (void)output_->flush();
    return written_;
  }

  // What no read has consumed: the bytes buffered and those the source has not yet handed out.
  [[nodiscard]] std::string unread() const {
    return std::string(input_->buffered()) + input_text_.substr(handed_out_);
  }

  [[nodiscard]] console_input& input() { return *input_; }

 private:
  std::string input_text_;
  std::size_t chunk_;
  std::size_t handed_out_ = 0;
  std::string written_;
  std::unique_ptr<console_input> input_;
  std::unique_ptr<console_output> output_;
  scoped_standard_input input_guard_;
  scoped_standard_output output_guard_;
};

}  // namespace intsort::testing
