#pragma once

// Standard error on a pseudo-terminal of the test's own while it lives (POSIX only).
#include <fcntl.h>  // posix_openpt, open
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>  // dup, dup2, read, write, close

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>  // grantpt, unlockpt, ptsname
#include <string>

namespace intsort::testing {

class standard_error_on_terminal {
 public:
  standard_error_on_terminal()
      : controller_(::posix_openpt(O_RDWR | O_NOCTTY)), saved_error_(::dup(2)) {
    EXPECT_GE(controller_, 0);
    EXPECT_EQ(::grantpt(controller_), 0);
    EXPECT_EQ(::unlockpt(controller_), 0);
    const int terminal = ::open(::ptsname(controller_), O_RDWR | O_NOCTTY);
    EXPECT_GE(terminal, 0);
    EXPECT_EQ(::dup2(terminal, 2), 2);
    (void)::close(terminal);
  }
  ~standard_error_on_terminal() {
    (void)::dup2(saved_error_, 2);
    (void)::close(saved_error_);
    (void)::close(controller_);
  }
  standard_error_on_terminal(const standard_error_on_terminal&) = delete;
  standard_error_on_terminal& operator=(const standard_error_on_terminal&) = delete;

  // What reaches the terminal within `wait`, or as much as has reached it when that comes
  // sooner: for what another thread writes in its own time. Empty when nothing comes.
  std::string arriving(std::chrono::milliseconds wait) const {
    pollfd ready{controller_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return {};
    std::array<char, 256> buffer{};
    const ssize_t size = ::read(controller_, buffer.data(), buffer.size());
    return size > 0 ? std::string(buffer.data(), static_cast<std::size_t>(size)) : std::string();
  }

  // What reached the terminal since the last call: a mark is written after it and read back up to.
  std::string written() const {
    const std::string mark = "<mark>";
    EXPECT_EQ(::write(2, mark.data(), mark.size()), static_cast<ssize_t>(mark.size()));
    std::string bytes;
    while (!bytes.ends_with(mark)) {
      std::array<char, 256> buffer{};
      const ssize_t size = ::read(controller_, buffer.data(), buffer.size());
      if (size <= 0) break;
      bytes.append(buffer.data(), static_cast<std::size_t>(size));
    }
    EXPECT_TRUE(bytes.ends_with(mark)) << bytes;
    return bytes.substr(0, bytes.size() - std::min(bytes.size(), mark.size()));
  }

 private:
  int controller_;
  int saved_error_;
};

}  // namespace intsort::testing
