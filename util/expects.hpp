#pragma once

// Checks of the preconditions that the public headers state ("Requires ..."). A broken one is a
// bug in the caller, which may not survive it (a path the processor cannot run dies by SIGILL,
// a heap position out of range writes outside the buffer), so it ends the program at once with a
// line naming it, where the cause is still in view. Made in debug builds and where the build
// asks for them (INTSORT_CHECK_PRECONDITIONS, as the test-nehalem preset does); elsewhere the
// condition is compiled but never evaluated, so a release build pays nothing.
namespace intsort::detail {

// Writes "intsort: precondition failed: <condition> (<file>:<line>)" to standard error and
// aborts.
[[noreturn]] void precondition_failed(const char* condition, const char* file, int line);

// Whether this build of the library checks its preconditions.
[[nodiscard]] bool checks_preconditions();

}  // namespace intsort::detail

// A macro, since the line must name the condition as written and where it stands.
#if defined(INTSORT_CHECK_PRECONDITIONS)
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define INTSORT_EXPECTS(condition)    \
  ((condition) ? static_cast<void>(0) \
               : ::intsort::detail::precondition_failed(#condition, __FILE__, __LINE__))
#else
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define INTSORT_EXPECTS(condition) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif
