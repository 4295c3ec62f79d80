/*
 * Walks an affinity mask from the lowest processor up and binds the calling thread to the usable
 * one at which index, counted down, has reached zero.
 */
#include "util/processor_binding.hpp"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>

#include <cstddef>
#endif

namespace intsort::detail {

bool keep_to_processor(std::int32_t index) {
  if (index < 0) return false;
#if defined(_WIN32)
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) == 0) return false;
  for (DWORD_PTR bit = 1; bit != 0; bit <<= 1U) {
    // index drops only at set bits: with mask 1101 and index 1, bit 0 takes it to 0 and bit 2 is
    // chosen.
    if ((process & bit) != 0 && index-- == 0)
      return SetThreadAffinityMask(GetCurrentThread(), bit) != 0;
  }
  return false;
#elif defined(__linux__)
  cpu_set_t usable;
  // Pid 0 means the calling thread, whose own mask is read.
  if (sched_getaffinity(0, sizeof usable, &usable) != 0) return false;
  for (std::size_t cpu = 0; cpu < std::size_t{CPU_SETSIZE}; ++cpu) {
    if (CPU_ISSET(cpu, &usable) && index-- == 0) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      return sched_setaffinity(0, sizeof one, &one) == 0;
    }
  }
  return false;
#else
  return false;
#endif
}

}  // namespace intsort::detail
