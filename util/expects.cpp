/*
 * Reports a broken precondition on standard error, then aborts.
 */
#include "util/expects.hpp"

#include <cstdio>
#include <cstdlib>  // std::abort

namespace intsort::detail {

void precondition_failed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "intsort: precondition failed: %s (%s:%d)\n", condition, file, line);
  std::abort();
}

// Settled when this file is compiled, whatever a caller's own macro setting.
bool checks_preconditions() {
#if defined(INTSORT_CHECK_PRECONDITIONS)
  return true;
#else
  return false;
#endif
}

}  // namespace intsort::detail
