# A plain configure on a machine without GoogleTest builds the program and the library, leaves the
# tests out and says, in one line, how to get them; a configure that asks for the tests, as the
# test presets do, stops and names the package. GoogleTest is hidden from the configure here
# whether or not this machine has it. Given SOURCE_DIR, WORK_DIR (scratch), GENERATOR and CXX.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/asked -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DINTSORT_BUILD_TESTS=ON
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status STREQUAL "0" OR NOT output MATCHES "No GoogleTest, which the tests need[^\n]*\n+ +Debian: apt-get install libgtest-dev\n")
  message(FATAL_ERROR "a configure asking for the tests without GoogleTest gave ${status}:\n${output}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "configure without GoogleTest failed (${status}):\n${output}")
endif()
string(REGEX MATCHALL "[^\n]*GoogleTest[^\n]*" lines "${output}")
if(NOT lines MATCHES "^-- [^;]*apt-get install libgtest-dev[^;]*-DINTSORT_BUILD_TESTS=ON$")
  message(FATAL_ERROR "expected one line on how to get the tests, got [${lines}]:\n${output}")
endif()
file(STRINGS ${WORK_DIR}/CMakeCache.txt tests_option REGEX "^INTSORT_BUILD_TESTS:")
if(NOT tests_option STREQUAL "INTSORT_BUILD_TESTS:BOOL=OFF")
  message(FATAL_ERROR "the tests were left [${tests_option}]")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "build without GoogleTest failed (${status}):\n${output}")
endif()
# The program, with the library linked in, makes the README's example run.
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "3 5 1 4"
  COMMAND ${WORK_DIR}/intsort RESULT_VARIABLE status OUTPUT_VARIABLE output)
if(NOT status STREQUAL "0" OR NOT output STREQUAL "1 4 5 1 16 ")
  message(FATAL_ERROR "the program built without GoogleTest wrote [${output}], status ${status}")
endif()
