#include "util/threads/processors.hpp"

// Each system's own calls, apart; what they do is said once, in the header.
#if defined(_WIN32)
#include "util/threads/processors_win32.inc"
#elif defined(__linux__)
#include "util/threads/processors_linux.inc"
#else
#include "util/threads/processors_other.inc"
#endif
