#pragma once

// The processors of an affinity mask, for the tests that cut a process or a team down to one.
#if defined(__linux__)
#include <sched.h>

#include <cstddef>

namespace intsort::testing {

// The first processor of `all`, alone.
inline cpu_set_t first_of(const cpu_set_t& all) {
  cpu_set_t one;
  CPU_ZERO(&one);
  for (std::size_t cpu = 0; cpu < std::size_t{CPU_SETSIZE}; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  return one;
}

}  // namespace intsort::testing
#endif
