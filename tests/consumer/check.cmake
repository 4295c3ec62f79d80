# One consumer test: MODE find_package (install, then find_package), build-tree (find_package
# in the project's build folder, not installed), subdirectory (add_subdirectory of the source
# tree) or pkg-config (install, then the compiler with pkg-config's flags, and again with the
# installed tree moved elsewhere). Given SOURCE_DIR, BUILD_DIR (the project's build), WORK_DIR
# (scratch), CXX and CXX_FLAGS (the build's compiler and the flags its objects need to link, such
# as the sanitizers'), GENERATOR, and for a cross build TOOLCHAIN (its toolchain file, which the
# consumer is built with too) and EMULATOR (the command that runs the consumer).
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
set(consumer ${SOURCE_DIR}/tests/consumer)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${what} failed (${status}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "find_package" OR MODE STREQUAL "pkg-config")
  run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
  # A relocatable install names no folder of the machine it was built on.
  file(GLOB_RECURSE installed LIST_DIRECTORIES false ${prefix}/*)
  foreach(file IN LISTS installed)
    # Debian's own files are for the .deb packages, not for a plain install.
    if(file MATCHES "/changelog\\.Debian|/lintian/")
      message(FATAL_ERROR "a plain install holds ${file}, a file of the Debian packages alone")
    endif()
    if(file MATCHES "\\.(cmake|pc|hpp)$")
      file(READ ${file} text)
      # The pkg-config file begins by naming the prefix that it was installed into, and names
      # nothing else of this machine.
      if(file MATCHES "\\.pc$")
        string(FIND "${text}" "prefix=${prefix}\n" at)
        if(NOT at EQUAL 0)
          message(FATAL_ERROR "${file} does not begin with prefix=${prefix}:\n${text}")
        endif()
        string(REPLACE "prefix=${prefix}\n" "" text "${text}")
      endif()
      foreach(folder IN ITEMS ${SOURCE_DIR} ${BUILD_DIR})
        string(FIND "${text}" "${folder}" at)
        if(NOT at EQUAL -1)
          message(FATAL_ERROR "${file} names ${folder}")
        endif()
      endforeach()
    endif()
  endforeach()
endif()

# Compiles the consumer with the flags that pkg-config, given ARGN, reads from the pkg-config file
# of the tree installed at `root`; they must name its folder of headers as a plain path.
function(compile_with_pkg_config root)
  file(GLOB pc_file ${root}/lib*/pkgconfig/intsort.pc ${root}/lib/*/pkgconfig/intsort.pc)
  get_filename_component(pc_folder "${pc_file}" DIRECTORY)
  set(ENV{PKG_CONFIG_PATH} ${pc_folder})
  run("pkg-config" pkg-config ${ARGN} --cflags --libs intsort)
  string(FIND "${output} " "-I${root}/include " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "pkg-config's flags [${output}] do not name ${root}/include")
  endif()
  separate_arguments(pc_flags UNIX_COMMAND "${output}")
  # A shared library is found where pkg-config says it is.
  string(REGEX MATCH "-L([^ ]+)" _ "${output}")
  set(ENV{LD_LIBRARY_PATH} "${CMAKE_MATCH_1}")
  separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")
  file(MAKE_DIRECTORY ${WORK_DIR}/build)
  run("compile" ${CXX} -std=c++20 ${cxx_flags} ${consumer}/main.cpp ${pc_flags}
    -o ${WORK_DIR}/build/consumer)
endfunction()

set(configure ${CMAKE_COMMAND} -S ${consumer} -B ${WORK_DIR}/build -G ${GENERATOR}
  -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
# A cross build looks for the target's CMake packages in the target's folder alone, unless told:
# the library installed here is in a prefix of the test's own.
if(TOOLCHAIN)
  list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH)
endif()
if(MODE STREQUAL "find_package")
  run("configure" ${configure} -DCMAKE_PREFIX_PATH=${prefix})
  run("build" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
elseif(MODE STREQUAL "build-tree")
  run("configure" ${configure} -Dintsort_DIR=${BUILD_DIR})
  run("build" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
elseif(MODE STREQUAL "subdirectory")
  run("configure" ${configure} -DINTSORT_SOURCE_DIR=${SOURCE_DIR})
  run("build" ${CMAKE_COMMAND} --build ${WORK_DIR}/build --parallel)
elseif(MODE STREQUAL "pkg-config")
  compile_with_pkg_config(${prefix})
  run("the consumer" ${EMULATOR} ${WORK_DIR}/build/consumer)
  # The tree moved elsewhere: --define-prefix takes the prefix from the file's own folder.
  file(RENAME ${prefix} ${WORK_DIR}/moved)
  compile_with_pkg_config(${WORK_DIR}/moved --define-prefix)
else()
  message(FATAL_ERROR "unknown MODE ${MODE}")
endif()
run("the consumer" ${EMULATOR} ${WORK_DIR}/build/consumer)
message(STATUS "${output}")
