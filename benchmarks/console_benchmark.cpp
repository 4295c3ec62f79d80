/*
 * Times two ways of reading ten million integers from a file and writing them to /dev/null: a
 * plain loop of fscanf and fprintf, and the library's console_input and console_output over raw
 * descriptors. Both read the same temporary file, which the first call of values_on_disk makes
 * before the timed loop begins. The library's side also adds up what it read and reports an error
 * where the sum differs from that of the generated values.
 */
#include <benchmark/benchmark.h>
#include <fcntl.h>   // open
#include <unistd.h>  // close, write

#include <algorithm>
#include <array>
#include <charconv>  // std::to_chars
#include <cstdint>
#include <cstdio>
#include <cstdlib>  // mkstemp
#include <numeric>  // std::accumulate
#include <span>
#include <string>
#include <vector>

#include "benchmarks/plain_forms.hpp"
#include "benchmarks/random_values.hpp"
#include "intsort/util/console_input.hpp"
#include "intsort/util/console_output.hpp"
#include "util/descriptor_io.hpp"

namespace intsort::benchmarks {
namespace {

constexpr std::int32_t COUNT = 10000000;
constexpr std::int32_t BLOCK = 1 << 16;

// A file of COUNT random values, one a line, made once and removed at exit.
class value_file {
 public:
  value_file() {
    std::string text;
    for (const std::int32_t value : random_values(COUNT)) {
      // The longest value, -2147483648, takes 11 characters, so the conversion always fits.
      std::array<char, 12> digits{};
      text.append(digits.data(),
                  std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr);
      text += '\n';
    }
    // mkstemp replaces the X's inside path_ itself, so path_ names the real file from here on, for
    // path() and the destructor.
    const int descriptor = mkstemp(path_.data());
    if (descriptor < 0 || detail::write_descriptor(descriptor, text) != 0) std::abort();
    close(descriptor);
  }
  ~value_file() { std::remove(path_.c_str()); }
  value_file(const value_file&) = delete;
  value_file& operator=(const value_file&) = delete;

  [[nodiscard]] const char* path() const { return path_.c_str(); }

 private:
  std::string path_ = "/tmp/intsort-values-XXXXXX";
};

const value_file& values_on_disk() {
  // Built on the first call and destroyed at normal exit, which removes the file.
  static const value_file file;
  return file;
}

void console_scanf_printf(benchmark::State& state) {
  const char* const path = values_on_disk().path();
  for ([[maybe_unused]] auto _ : state) {
    std::FILE* const input = std::fopen(path, "r");
    std::FILE* const output = std::fopen("/dev/null", "w");
    plain_read_write(input, output, COUNT);
    std::fclose(input);
    std::fclose(output);
  }
  state.SetItemsProcessed(state.iterations() * COUNT);
}

void console_library(benchmark::State& state) {
  const char* const path = values_on_disk().path();
  std::int64_t sum = 0;
  for ([[maybe_unused]] auto _ : state) {
    const int input_descriptor = open(path, O_RDONLY);
    const int output_descriptor = open("/dev/null", O_WRONLY);
    {
      console_input input(descriptor_source(input_descriptor));
      console_output output([output_descriptor](std::span<const char> bytes) {
        return detail::write_descriptor(output_descriptor, bytes);
      });
      // In blocks, as the program reads its values and writes them.
      sum = 0;
      std::vector<std::int32_t> block(BLOCK);
      for (std::int32_t done = 0; done < COUNT; done += BLOCK) {
        // The last block is shorter: 152 full blocks hold 9,961,472 values, which leaves 38,528.
        const std::span<std::int32_t> values(
            block.data(), std::min<std::size_t>(BLOCK, static_cast<std::size_t>(COUNT - done)));
        if (input.read_ints(values) != values.size()) break;
        output.write_ints(values);
        // The 64-bit start value makes the addition 64-bit, so the total cannot overflow.
        sum = std::accumulate(values.begin(), values.end(), sum);
      }
      (void)output.flush();
    }
    // The input and output objects end with the scope above, before their descriptors close.
    close(input_descriptor);
    close(output_descriptor);
  }
  // The same count gives the same values again, so this rebuilds what the file holds; the sum is
  // the last iteration's.
  const std::vector<std::int32_t> written = random_values(COUNT);
  const std::int64_t expected = std::accumulate(written.begin(), written.end(), std::int64_t{0});
  if (sum != expected) state.SkipWithError("the values read differ from those written");
  state.SetItemsProcessed(state.iterations() * COUNT);
}

}  // namespace

BENCHMARK(console_scanf_printf)->Unit(benchmark::kMillisecond);
BENCHMARK(console_library)->Unit(benchmark::kMillisecond);

}  // namespace intsort::benchmarks
