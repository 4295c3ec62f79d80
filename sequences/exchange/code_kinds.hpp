#pragma once

// Internal: which rows of INTSORT_INSTRUCTION_SETS this build holds code for, by the row's code
// column. A row of `any` code is plain C++, in every build; a row of an architecture's code is in
// the build only where the configure names that architecture (INTSORT_X86_PATHS,
// INTSORT_AARCH64_PATHS: cmake/IntsortInstructionSets.cmake). INTSORT_BUILT_<code>(x) is x for a
// row whose code this build holds, and null for one it lacks.
// NOLINTBEGIN(cppcoreguidelines-macro-usage)
#define INTSORT_BUILT_any(x) x
#if defined(INTSORT_X86_PATHS)
#define INTSORT_BUILT_x86(x) x
#else
#define INTSORT_BUILT_x86(x) nullptr
#endif
#if defined(INTSORT_AARCH64_PATHS)
#define INTSORT_BUILT_aarch64(x) x
#else
#define INTSORT_BUILT_aarch64(x) nullptr
#endif
// NOLINTEND(cppcoreguidelines-macro-usage)
