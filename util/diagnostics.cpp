#include "util/diagnostics.hpp"

#include <cstdio>
#include <cstring>  // std::strerror

namespace intsort::detail {

void report_unstorable_count(std::int32_t count) {
  std::fprintf(stderr, "intsort: cannot store %ld values\n", static_cast<long>(count));
}

void report_output_failure(int error) {
  std::fprintf(stderr, "intsort: cannot write standard output: %s\n", std::strerror(error));
}

void report_input_failure(int error) {
  std::fprintf(stderr, "intsort: cannot read standard input: %s\n", std::strerror(error));
}

void report_memory_exhausted() { std::fprintf(stderr, "intsort: cannot allocate memory\n"); }

void report_unexpected_failure(const char* reason) {
  std::fprintf(stderr, "intsort: cannot finish the run: %s\n", reason);
}

}  // namespace intsort::detail
