#include "util/console_line.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace intsort::detail {
namespace {

// The line's escape sequences need this bit of the mode (ENABLE_VIRTUAL_TERMINAL_PROCESSING).
constexpr std::uint32_t NEEDED = 0x4;

// A console of the test's own, which console_calls, plain functions, reach as a global: its
// mode, the bits of a mode it refuses, and every change of mode and write in turn.
struct fake_console {
  bool present = true;
  std::uint32_t mode = 0;
  std::uint32_t refused = 0;
  std::vector<std::string> events;
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
fake_console fake;

constexpr console_calls FAKE_CALLS = {
    [](std::uint32_t& mode) {
      if (!fake.present) return false;
      mode = fake.mode;
      return true;
    },
    [](std::uint32_t mode) {
      if (!fake.present || (mode & fake.refused) != 0) return false;
      fake.mode = mode;
      fake.events.push_back("mode " + std::to_string(mode));
      return true;
    },
    [](std::span<const char> bytes) {
      fake.events.push_back("write " + std::string(bytes.data(), bytes.size()));
    },
};

constexpr std::string_view ERASING = "\r\033[K";

TEST(ConsoleLine, TurnsTheNeededBitOnAndGivesTheModeFoundBackAtTheEnd) {
  struct row {
    std::uint32_t found, shown;
  };
  const std::vector<row> rows = {
      {0x0, 0x4},
      {0x3, 0x7},  // a console's usual output mode
      {0x7, 0x7},  // already on
  };
  for (const row& r : rows) {
    fake = {true, r.found, 0, {}};
    console_line line(FAKE_CALLS, NEEDED);
    ASSERT_TRUE(line.start(ERASING)) << r.found;
    EXPECT_EQ(fake.mode, r.shown) << r.found;
    line.end();
    EXPECT_EQ(fake.mode, r.found) << r.found;
    EXPECT_EQ(fake.events, (std::vector<std::string>{"mode " + std::to_string(r.shown),
                                                     "mode " + std::to_string(r.found)}))
        << r.found;
  }
}

TEST(ConsoleLine, AnInterruptErasesTheLineAndThenGivesTheModeBack) {
  fake = {true, 0x3, 0, {}};
  console_line line(FAKE_CALLS, NEEDED);
  ASSERT_TRUE(line.start(ERASING));
  line.interrupted();
  EXPECT_EQ(fake.mode, 0x3U);
  EXPECT_EQ(fake.events, (std::vector<std::string>{"mode 7", "write \r\033[K", "mode 3"}));
}

TEST(ConsoleLine, ChangesNothingOnAConsoleThatCannotTakeTheLine) {
  struct row {
    const char* name;
    fake_console state;
  };
  const std::vector<row> rows = {
      {"no console", {false, 0x3, 0, {}}},
      {"a console without the bit", {true, 0x3, NEEDED, {}}},
  };
  for (const row& r : rows) {
    fake = r.state;
    console_line line(FAKE_CALLS, NEEDED);
    EXPECT_FALSE(line.start(ERASING)) << r.name;
    EXPECT_EQ(fake.mode, 0x3U) << r.name;
    EXPECT_TRUE(fake.events.empty()) << r.name;
  }
}

}  // namespace
}  // namespace intsort::detail
