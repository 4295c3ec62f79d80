# Cross-builds the 32-bit Windows console program with MinGW-w64 (Debian: g++-mingw-w64-i686-posix).
# The posix thread model is the one whose C++ library has std::mutex, which GoogleTest needs. The C
# and C++ runtimes and the threading library are linked statically, so the program imports only
# DLLs that every Windows has.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(mingw_triple i686-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SSE2 is the baseline: the program runs on any x86 processor that has it, tuned for current ones.
set(sse2_baseline "-march=pentium4 -mfpmath=sse -mtune=generic")
set(CMAKE_C_FLAGS_INIT ${sse2_baseline})
set(CMAKE_CXX_FLAGS_INIT ${sse2_baseline})
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
