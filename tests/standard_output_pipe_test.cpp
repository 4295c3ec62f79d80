// The program's standard output on a non-blocking pipe that no one reads while the program runs:
// the pipe takes what fits, the rest of the write cannot be made, and the run must say so rather
// than end as though everything had been written.
#include <fcntl.h>  // fcntl, open
#include <gtest/gtest.h>
#include <sys/wait.h>  // waitpid
#include <unistd.h>    // fork, pipe, dup2, execvp

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>  // mkstemp
#include <cstring>  // std::strerror
#include <string>
#include <vector>

namespace {

// Everything left to read from `descriptor`, which must be at its end when nothing is left.
std::string read_all(int descriptor) {
  std::string text;
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t count = read(descriptor, buffer.data(), buffer.size());
    if (count <= 0) return text;
    text.append(buffer.data(), static_cast<std::size_t>(count));
  }
}

// A scratch file holding `text`, open at its start.
int scratch_file(const std::string& text) {
  std::string name = ::testing::TempDir() + "intsort_pipe_XXXXXX";
  const int descriptor = mkstemp(name.data());
  unlink(name.c_str());
  EXPECT_EQ(write(descriptor, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  lseek(descriptor, 0, SEEK_SET);
  return descriptor;
}

TEST(StandardOutput, ANonBlockingPipeThatFillsIsAFailedWrite) {
  std::vector<std::int32_t> values;
  std::string input = "3000";
  for (std::int32_t i = 0; i < 3000; ++i) {
    values.push_back((i * 7919) % 200003 - 100000);
    input += " " + std::to_string(values.back());
  }
  std::ranges::sort(values);
  std::string expected;
  for (const std::int32_t value : values) expected += std::to_string(value) + " ";
  for (std::size_t i = 0; i < values.size() / 2; ++i) expected += std::to_string(values[i]) + " ";
  expected += "16 ";

  const int input_file = scratch_file(input);
  const int error_file = scratch_file("");
  std::array<int, 2> output_pipe{};
  ASSERT_EQ(pipe(output_pipe.data()), 0);
  const int capacity = fcntl(output_pipe[1], F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  ASSERT_LT(static_cast<std::size_t>(capacity), expected.size());
  ASSERT_EQ(fcntl(output_pipe[1], F_SETFL, O_NONBLOCK), 0);

  // The program, or its emulator and the program: the build's words for it, as execvp takes them.
  std::vector<std::string> words = {INTSORT_PROGRAM_COMMAND};
  std::vector<char*> command(words.size() + 1, nullptr);
  std::ranges::transform(words, command.begin(), [](std::string& word) { return word.data(); });
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(input_file, 0);
    dup2(output_pipe[1], 1);
    dup2(error_file, 2);
    close(output_pipe[0]);
    execvp(command[0], command.data());
    _exit(127);
  }
  close(output_pipe[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const std::string written = read_all(output_pipe[0]);
  lseek(error_file, 0, SEEK_SET);
  const std::string error = read_all(error_file);
  for (const int descriptor : {output_pipe[0], input_file, error_file}) close(descriptor);

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(error,
            std::string("intsort: cannot write standard output: ") + std::strerror(EAGAIN) + "\n");
  // What fits, after the write was retried for the rest.
  EXPECT_EQ(written.size(), static_cast<std::size_t>(capacity));
  EXPECT_EQ(written, expected.substr(0, written.size()));
}

}  // namespace
