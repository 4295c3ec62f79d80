# Cross-builds for 64-bit ARM Linux with Debian's GNU toolchain (g++-aarch64-linux-gnu). The
# program, linked statically, runs on any AArch64 Linux; the tests, linked against the target's
# shared C and C++ libraries, run under qemu-aarch64-static with the toolchain's folder as the
# emulated root, where it finds them (the test-aarch64 preset).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(aarch64_triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${aarch64_triple}-gcc)
set(CMAKE_CXX_COMPILER ${aarch64_triple}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${aarch64_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# CMake packages too, unless the project asks for them elsewhere as well (CMAKE_PREFIX_PATH).
if(NOT CMAKE_FIND_ROOT_PATH_MODE_PACKAGE)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
endif()
