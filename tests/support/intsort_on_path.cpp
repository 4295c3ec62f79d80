// The program with its exchange sort put on a chosen instruction set, so that whole runs can be
// checked on every path the processor has, not only on the one the program picks.
//   intsort_on_path SET   the main run, as the program makes it, on SET ("sse2", say)
//   intsort_on_path       the names of the sets this processor and build can run, one a line
#include <cstdio>
#include <cstring>

#include "intsort/driver/main_run.hpp"
#include "intsort/sequences/exchange_passes.hpp"

int main(int argc, char** argv) {
  if (argc == 1) {
    for (const intsort::instruction_set_path& path : intsort::instruction_set_paths()) {
      if (intsort::can_run(path.set)) std::printf("%s\n", path.name);
    }
    return 0;
  }
  for (const intsort::instruction_set_path& path : intsort::instruction_set_paths()) {
    if (argc != 2 || std::strcmp(argv[1], path.name) != 0) continue;
    if (!intsort::can_run(path.set)) {
      std::fprintf(stderr, "intsort_on_path: this processor or build cannot run %s\n", path.name);
      return 2;
    }
    const intsort::scoped_instruction_set forced(path.set);
    intsort::main_run_objects objects{};
    return intsort::main_run(objects);
  }
  std::fprintf(stderr, "usage: intsort_on_path [SET]\n");
  return 2;
}
