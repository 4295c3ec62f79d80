// The progress line on standard error, put on a terminal of the test's own making (POSIX only).
#include <gtest/gtest.h>

#include <cstdlib>  // setenv, unsetenv, getenv
#include <optional>
#include <string>
#include <vector>

#include "driver/progress_line.hpp"
#include "tests/support/standard_error_terminal.hpp"

namespace intsort::detail {
namespace {

// TERM as a row sets it while this lives, as it was afterwards.
class scoped_term {
 public:
  explicit scoped_term(const std::optional<std::string>& type) : saved_(current()) { set(type); }
  ~scoped_term() { set(saved_); }
  scoped_term(const scoped_term&) = delete;
  scoped_term& operator=(const scoped_term&) = delete;

 private:
  // NOLINTBEGIN(concurrency-mt-unsafe): the test's only thread reads and changes the environment
  static std::optional<std::string> current() {
    const char* type = std::getenv("TERM");
    return type != nullptr ? std::optional<std::string>(type) : std::nullopt;
  }
  static void set(const std::optional<std::string>& type) {
    if (type) {
      (void)setenv("TERM", type->c_str(), 1);
    } else {
      (void)unsetenv("TERM");
    }
  }
  // NOLINTEND(concurrency-mt-unsafe)

  std::optional<std::string> saved_;
};

// A terminal that calls itself "dumb" would show the clearing escape sequence as text: it gets no
// line at all. Every other terminal, TERM unset included, gets the line and its erasing.
TEST(ProgressLineOnStandardError, IsDrawnUnlessTheTerminalIsDumb) {
  struct row {
    std::optional<std::string> term;
    bool drawn;
  };
  const std::vector<row> rows = {
      {"dumb", false}, {"xterm-256color", true}, {"vt100", true}, {"dumber", true},
      {"", true},      {std::nullopt, true},
  };
  for (const row& r : rows) {
    const std::string setting = r.term ? "TERM=\"" + *r.term + "\"" : "TERM unset";
    const scoped_term term(r.term);
    const testing::standard_error_on_terminal terminal;
    progress_line::clock::time_point now{};
    {
      progress_line line([&now] { return now; });
      now += progress_line::QUIET;
      line.show(1, 4);
    }
    const std::string written = terminal.written();
    if (r.drawn) {
      EXPECT_NE(written.find("25% done"), std::string::npos) << setting << ": " << written;
      EXPECT_TRUE(written.ends_with("\r\033[K")) << setting << ": " << written;
    } else {
      EXPECT_EQ(written, "") << setting;
    }
  }
}

}  // namespace
}  // namespace intsort::detail
