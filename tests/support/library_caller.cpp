// A program that uses the library's console output as a user's program would: it writes three
// values to standard output and then either finishes the output itself and takes its exit status
// from it, or returns 0 and leaves the output to the end of the process.
//   library_caller finish   returns standard_output().finish()
//   library_caller          returns 0
#include <cstring>

#include "intsort/util/console_output.hpp"
#include "intsort/util/int_io.hpp"

int main(int argc, char** argv) {
  for (const int value : {1, 2, 3}) intsort::print_int(value);
  if (argc == 2 && std::strcmp(argv[1], "finish") == 0) return intsort::standard_output().finish();
  return 0;
}
