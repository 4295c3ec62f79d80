#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "util/console_input.hpp"
#include "util/console_output.hpp"

namespace intsort::testing {

// Serves standard input from a string and collects standard output in memory while it lives.
// The source hands out at most `chunk` bytes a call, so that reads which span buffer refills can
// be exercised with small chunks.
class memory_console {
 public:
  explicit memory_console(std::string input,
                          std::size_t chunk = std::numeric_limits<std::size_t>::max())
      : input_text_(std::move(input)),
        chunk_(chunk),
        input_(std::make_unique<console_input>([this](std::span<char> buffer) {
          const std::size_t count =
              std::min({buffer.size(), chunk_, input_text_.size() - handed_out_});
          input_text_.copy(buffer.data(), count, handed_out_);
          handed_out_ += count;
          return count;
        })),
        output_(std::make_unique<console_output>([this](std::span<const char> bytes) {
          written_.append(bytes.data(), bytes.size());
          return 0;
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
