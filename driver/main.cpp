// The program's entry: the main run on the process's standard input and output, whose status is
// the process's. Its objects live in main's own storage; their heap blocks last until the process
// ends.
#include "intsort/driver/main_run.hpp"

int main() {
  intsort::main_run_objects objects{};
  return intsort::main_run(objects);
}
