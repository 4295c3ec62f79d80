// The entry point of every unit-test program.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <fcntl.h>  // _O_BINARY
#include <io.h>     // _setmode

#include <cstdio>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  // ctest splits the list of cases at line feeds; in text mode Windows would end every line with
  // a carriage return too, and it would become part of each case's name.
  (void)_setmode(_fileno(stdout), _O_BINARY);
#endif
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
